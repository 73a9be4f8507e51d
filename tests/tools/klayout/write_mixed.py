# Writes `out`, a GDSII file made by KLayout: boxes, polygons, paths of every end type (flush,
# square, round, custom extensions, zero width), texts, SREFs in all eight orientations, AREFs
# in all eight orientations (one with a slanted lattice), a placement turned by 30 degrees and
# magnified 2 times, and layers beyond 1..64 / datatype 0. Then prints, per top cell and layer,
# the flattened shapes (number, area in database units squared) as the drawing should hold them
# after xfrin: round-ended paths measured as square-ended ones (xfrin gives them extended ends).
import pya

ly = pya.Layout()
ly.dbu = 0.001
leaf = ly.create_cell("leaf_cell")
turned = ly.create_cell("TURNED")
top = ly.create_cell("TOP")


def L(layer, datatype=0):
    return ly.layer(layer, datatype)


P = pya.Point
leaf.shapes(L(1)).insert(pya.Box(0, 0, 1000, 500))
leaf.shapes(L(2)).insert(pya.Polygon([P(0, 0), P(1000, 0), P(1000, 1000), P(500, 1500), P(0, 1000)]))
leaf.shapes(L(3)).insert(pya.Path([P(0, 0), P(2000, 0), P(2000, 1000)], 100, 0, 0))
leaf.shapes(L(4)).insert(pya.Path([P(0, 2000), P(3000, 2000)], 200, 100, 100))
leaf.shapes(L(5)).insert(pya.Path([P(0, 3000), P(1000, 3000)], 100, 50, 50, True))
leaf.shapes(L(6)).insert(pya.Path([P(0, 4000), P(1000, 4000), P(1000, 5000)], 100, 30, 70))
leaf.shapes(L(7)).insert(pya.Path([P(0, 0), P(500, 500), P(1000, 0)], 0, 0, 0))
leaf.shapes(L(8)).insert(pya.Text("LEAF", pya.Trans(pya.Trans.R90, 100, 100), 300, 0))
leaf.shapes(L(8)).insert(pya.Text("MIRRORED", pya.Trans(pya.Trans.M45, 200, 100), 150, 0))
leaf.shapes(L(3, 5)).insert(pya.Box(0, 0, 300, 300))
leaf.shapes(L(70)).insert(pya.Box(0, 0, 200, 100))
turned.shapes(L(11)).insert(pya.Box(0, 0, 1000, 1000))

for rot in range(8):
    top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(rot, False, rot * 5000, 0)))
    top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(rot, False, rot * 20000, 20000),
                                 pya.Vector(4000, 0), pya.Vector(0, 6000), 2, 3))
top.insert(pya.CellInstArray(leaf.cell_index(), pya.Trans(0, False, 0, 100000),
                             pya.Vector(3000, 1000), pya.Vector(-1000, 4000), 3, 2))
top.insert(pya.CellInstArray(turned.cell_index(), pya.ICplxTrans(2.0, 30.0, False, 0, -10000)))

ly.write(out)

# The shapes under the rules of the import: round ends become square ends.
for li in ly.layer_indexes():
    for cell in ly.each_cell():
        for s in cell.shapes(li).each():
            if s.is_path() and s.path.round:
                p = s.path
                p.round = False
                p.bgn_ext = p.width // 2
                p.end_ext = p.width // 2
                s.path = p

lines = []
for li in ly.layer_indexes():
    info = ly.get_info(li)
    count = 0
    area = 0
    it = ly.begin_shapes(top.cell_index(), li)
    while not it.at_end():
        s = it.shape()
        count += 1
        if not s.is_text():
            area += s.polygon.transformed(it.trans()).area()
        it.next()
    if count:
        lines.append("flat %d/%d count %d area %d" % (info.layer, info.datatype, count, area))
print("\n".join(sorted(lines)))
