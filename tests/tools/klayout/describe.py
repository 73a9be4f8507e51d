# Describes the GDSII or CIF file `fn` as KLayout reads it: per cell (by name) the shapes of
# each layer (their number and the sum of their areas in database units squared), each text
# (string, orientation code, size, position) and each instance (cell, orientation code,
# position, array counts); then per top cell the flattened shapes of each layer. Lines within
# a cell are sorted, so the description does not depend on the order of the file.
import pya

ly = pya.Layout()
ly.read(fn)
out = []


def layer_name(li):
    info = ly.get_info(li)
    return "%d/%d" % (info.layer, info.datatype) if info.name == "" or info.layer >= 0 else info.name


for cell in sorted(ly.each_cell(), key=lambda c: c.name):
    out.append("cell %s" % cell.name)
    lines = []
    for li in ly.layer_indexes():
        count = 0
        area = 0
        for s in cell.shapes(li).each():
            count += 1
            if s.is_text():
                t = s.text
                lines.append(" text %s '%s' rot %d size %d at %d,%d" % (
                    layer_name(li), t.string, t.trans.rot, t.size, t.trans.disp.x, t.trans.disp.y))
            else:
                area += s.polygon.area()
        if count:
            lines.append(" shapes %s count %d area %d" % (layer_name(li), count, area))
    for inst in cell.each_inst():
        t = inst.trans
        extra = ""
        if inst.is_regular_array():
            extra = " array %dx%d" % (inst.na, inst.nb)
        lines.append(" inst %s rot %d at %d,%d%s" % (
            ly.cell(inst.cell_index).name, t.rot, t.disp.x, t.disp.y, extra))
    out += sorted(lines)

for cell in sorted([c for c in ly.each_cell() if c.is_top()], key=lambda c: c.name):
    lines = []
    for li in ly.layer_indexes():
        count = 0
        area = 0
        it = ly.begin_shapes(cell.cell_index(), li)
        while not it.at_end():
            s = it.shape()
            count += 1
            if not s.is_text():
                area += s.polygon.transformed(it.trans()).area()
            it.next()
        if count:
            lines.append("flat %s %s count %d area %d" % (cell.name, layer_name(li), count, area))
    out += sorted(lines)

print("\n".join(out))
