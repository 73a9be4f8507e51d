/*
 * Turns the cells of a parsed Library into an ImportPlan: whole-number boxes, paths and instances,
 * with each cell given a rank, a name and a directory number. plan_import builds one Planner,
 * whose run() takes the steps in a fixed order because each reads members that earlier ones
 * filled: selection, child-first order, layers and scale, a bound on the record count, content,
 * splitting, ranks, names, and last the drawing's own cells above replaced ones. Instances name
 * their child by its index in plan_.cells, so split() and assign_names(), which reorder that
 * vector, also rewrite those indexes. A step that fails leaves its reason in the message and ends
 * the run with the plan partly filled.
 */
#include "tools/xfr/import_plan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "db/text_font.h"

namespace zota::xfr {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int max_layer = 64;
// A wire may be as wide as the whole coordinate range: 8,388,608 on either side of zero gives
// 16,777,216.
constexpr double width_limit = 2.0 * coordinate_limit;

// p' = (a x + b y + tx, c x + d y + ty), in file units.
struct Transform {
    // The defaults make the identity, which is what materialise() passes for a cell's own content.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    LibPoint apply(const LibPoint& p) const {
        return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty};
    }
    // `inner` first, then this.
    Transform after(const Transform& inner) const {
        // The matrix product, with the inner offset turned and scaled as well. With a quarter turn
        // outside (a=0, b=-1, c=1, d=0) and an inner shift of (10, 0), tx is 0 and ty is 10: the
        // shift now points up.
        Transform r;
        r.a = a * inner.a + b * inner.c;
        r.b = a * inner.b + b * inner.d;
        r.c = c * inner.a + d * inner.c;
        r.d = c * inner.b + d * inner.d;
        r.tx = a * inner.tx + b * inner.ty + tx;
        r.ty = c * inner.tx + d * inner.ty + ty;
        return r;
    }
    double determinant() const { return a * d - b * c; }
    // The determinant is the factor by which areas grow, so its root is the factor for lengths:
    // magnification 2 gives determinant 4 or -4, and 2 here.
    double magnification() const { return std::sqrt(std::fabs(determinant())); }
    bool mirrored() const { return determinant() < 0; }
    // The turn of the x axis, in degrees.
    double angle() const { return std::atan2(c, a) * 180 / pi; }
    // Comparing with exact zero works because turn() yields exact zeros for multiples of 90, and
    // products and sums of those stay zero. Cosines taken directly would leave tiny remainders,
    // and boxes would become polygons for nothing.
    bool axis_parallel() const { return (b == 0 && c == 0) || (a == 0 && d == 0); }
};

// Cosine and sine of `degrees`, exact for the multiples of 90.
void turn(double degrees, double& cs, double& sn) {
    const double q = degrees / 90;
    const double nearest = std::round(q);
    if (std::fabs(q - nearest) < 1e-9) {
        static constexpr double c4[4] = {1, 0, -1, 0}, s4[4] = {0, 1, 0, -1};
        // The inner fmod keeps the sign of its argument, so 4 is added and the remainder taken
        // again: -90 degrees gives nearest -1, then 3, which selects cosine 0 and sine -1.
        const int k = static_cast<int>(std::fmod(std::fmod(nearest, 4) + 4, 4));
        cs = c4[k];
        sn = s4[k];
        return;
    }
    cs = std::cos(degrees * pi / 180);
    sn = std::sin(degrees * pi / 180);
}

// The quarter turns of `degrees` when it is a multiple of 90 (within 1e-9 of a quarter).
bool quarter_turns(double degrees, int& quarters) {
    const double q = degrees / 90;
    const double nearest = std::round(q);
    // Set even when the result is false, and then it is merely the nearest quarter: 100 degrees
    // gives 1 and false. Callers have to look at the result before relying on it.
    quarters = static_cast<int>(std::fmod(std::fmod(nearest, 4) + 4, 4));
    return std::fabs(q - nearest) < 1e-9;
}

// A placement's transform for array element (i, j).
Transform placement(const LibRef& r, int i, int j) {
    double cs = 1, sn = 0;
    turn(r.angle, cs, sn);
    // The flip negates the second column of the matrix, so the y axis is mirrored before the turn
    // is applied, not after it.
    const double m = r.mag, flip = r.mirror ? -1 : 1;
    Transform t;
    t.a = m * cs;
    t.b = -m * sn * flip;
    t.c = m * sn;
    t.d = m * cs * flip;
    // The spans cover the whole array, not one step, hence the division: a column span of 300 with
    // 3 columns puts i = 2 at 200. The test for a positive count keeps the division from meeting
    // zero.
    t.tx = r.origin.x + (r.columns > 0 ? r.column_span.x * i / r.columns : 0) +
           (r.rows > 0 ? r.row_span.x * j / r.rows : 0);
    t.ty = r.origin.y + (r.columns > 0 ? r.column_span.y * i / r.columns : 0) +
           (r.rows > 0 ? r.row_span.y * j / r.rows : 0);
    return t;
}

// The orientation code of a placement, when it is one of the eight at magnification 1.
bool placement_orientation(const LibRef& r, int& orientation) {
    int q = 0;
    if (!quarter_turns(r.angle, q) || std::fabs(r.mag - 1) > 1e-12) return false;
    // The low two bits hold the quarter turns and bit 2 the mirror, so mirrored at 270 degrees is
    // 4 | 3 = 7. When the function returns false, the caller's value is left alone.
    orientation = (r.mirror ? 4 : 0) | q;
    return true;
}

std::string upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool forbidden_character(unsigned char c) {
    // The count of 16 given to find() leaves out the string's closing NUL. Control characters, the
    // space and everything above 126 are caught by the range tests.
    static constexpr char forbidden[] = "\"*+,./:;<=>?[\\]|";
    return c < 33 || c > 126 || std::char_traits<char>::find(forbidden, 16, static_cast<char>(c));
}

// These names are reserved for devices on DOS and Windows, where a file such as NAME.CL5 could not
// be made under them. The match is exact, so the name must already be in upper case, as
// valid_cell_name passes it.
bool device_name(const std::string& name) {
    static constexpr const char* devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1",
                                              "COM2", "COM3", "COM4", "LPT1", "LPT2",   "LPT3"};
    for (const char* d : devices)
        if (name == d) return true;
    return false;
}

long long saturating_add(long long a, long long b, long long cap) {
    // Comparing with cap - b avoids forming a sum that could overflow. For counts that are not
    // negative the result stays at or below cap: 7 + 5 with cap 10 gives 10.
    return a > cap - b ? cap : a + b;
}
long long saturating_multiply(long long a, long long b, long long cap) {
    if (a == 0 || b == 0) return 0;
    // Dividing the cap instead of multiplying first avoids overflow: with cap 10, 4 times 3 is
    // caught because 4 > 10 / 3 = 3, while 3 times 3 gives 9. The zero test above also protects
    // this division.
    return a > cap / b ? cap : a * b;
}

// Character vertices of a text of `length` characters, at most 40 of them.
int character_vertices(std::size_t length) {
    // The same cut that emit_path makes, so the bound on records matches what a long text really
    // produces.
    return text_vertices_for(length > text_max_chars ? text_max_chars : length);
}

// Serves one run: cells_, children_first_ and the plan are appended to and not cleared first. It
// keeps references to its arguments, which must outlive it.
class Planner {
  public:
    Planner(const Library& library, const ImportTarget& target, const ImportOptions& options,
            ImportPlan& plan, Notes& notes, std::string& message)
        : lib_(library),
          target_(target),
          options_(options),
          plan_(plan),
          notes_(notes),
          message_(message) {}
    bool run();

  private:
    // Keeps the first reason and ignores later ones. It returns false so that a step can end with
    // "return fail(...)".
    bool fail(const std::string& text) {
        if (message_.empty()) message_ = text;
        return false;
    }
    bool select();
    bool order_cells();
    void map_layers();
    void choose_scale();
    bool bound_records();
    bool materialise();
    bool emit_cell_content(PlannedCell& out, std::uint32_t cell, const Transform& t,
                           bool flattening);
    bool emit_box(PlannedCell& out, const LibBox& box, const Transform& t);
    bool emit_path(PlannedCell& out, const LibCell& cell, const LibPath& path, const Transform& t);
    bool emit_instances(PlannedCell& out, const LibRef& ref, int orientation);
    bool coordinate(double v, std::int32_t& out);
    bool point(const LibPoint& p, const Transform& t, IntPoint& out);
    bool split();
    bool assign_ranks();
    bool assign_names();
    bool refresh_existing();

    const Library& lib_;
    const ImportTarget& target_;
    const ImportOptions& options_;
    ImportPlan& plan_;
    Notes& notes_;
    std::string& message_;

    std::vector<char> wanted_;          // per library cell
    std::vector<std::uint32_t> cells_;  // the selected cells, in definition order
    // Each cell comes after the defined cells it places, so bound_records() finds a child's figure
    // ready when it reaches the parent.
    std::vector<std::uint32_t> children_first_;
    std::vector<int> plan_index_;  // library cell -> plan cell, -1 when not imported
    std::vector<int> layer_map_;   // library layer -> 1..64
    double scale_ = 1;             // basic units per file unit
    bool exact_scale_ = true;
    // The most records an import may make. Sums are capped at limit_ + 1, so that "too many" stays
    // distinguishable from "exactly full".
    long long limit_ = 0;
    // The library cell whose plan cell is being filled, for messages. While placements are
    // flattened it stays the outer cell, not the nested one being read.
    std::string current_cell_;
    bool range_noted_ = false;
    // This and piece_number_ run parallel to plan_.cells from materialise() until assign_names()
    // sorts the cells by number; after that sort their indexes no longer match.
    std::vector<int> piece_of_;  // plan cell -> the plan cell it was split from, or -1
    // Counts the pieces of one cell from 1, and is 0 for a cell that came from the library. It
    // becomes the "$" suffix of the piece's name.
    std::vector<int> piece_number_;
};

bool Planner::run() {
    // Without a limit from the options, the bound is a directory full of full cells: by the
    // figures in the messages, 512 * (32,760 + 16,368 + 65,472 + 16,380) = 67,061,760 records.
    limit_ = options_.record_limit > 0
                 ? options_.record_limit
                 : static_cast<long long>(directory_capacity) *
                       (box_capacity + path_capacity + vertex_capacity + instance_capacity);
    // The && chain stops at the first step that fails. map_layers() and choose_scale() return
    // nothing, so the comma expression supplies the true that lets the chain go on.
    return select() && order_cells() && (map_layers(), choose_scale(), true) && bound_records() &&
           materialise() && split() && assign_ranks() && assign_names() && refresh_existing();
}

bool Planner::select() {
    const std::size_t n = lib_.cells.size();
    wanted_.assign(n, 0);
    std::vector<std::uint32_t> stack;
    if (options_.names.empty()) {
        for (std::uint32_t c : lib_.definition_order)
            stack.push_back(c);
    } else {
        // An exact match wins, and case is ignored only when there is none. With cells "inv" and
        // "INV" in the file, asking for "INV" finds that one, while "Inv" fails as ambiguous.
        for (const std::string& name : options_.names) {
            auto found = lib_.cell_by_name.find(name);
            std::int64_t index =
                found != lib_.cell_by_name.end() && lib_.cells[found->second].defined
                    ? static_cast<std::int64_t>(found->second)
                    : -1;
            if (index < 0) {
                const std::string wanted = upper(name);
                for (std::uint32_t c : lib_.definition_order) {
                    if (upper(lib_.cells[c].name) != wanted) continue;
                    if (index >= 0) return fail("the file has several cells named " + name);
                    index = c;
                }
            }
            if (index < 0) return fail("the file has no cell " + name);
            stack.push_back(static_cast<std::uint32_t>(index));
        }
    }
    while (!stack.empty()) {
        const std::uint32_t c = stack.back();
        stack.pop_back();
        // A cell is pushed once for each reference that reaches it, but expanded once. This also
        // ends the walk when cells place each other in a circle, which order_cells() reports
        // later.
        if (wanted_[c]) continue;
        wanted_[c] = 1;
        for (const LibRef& r : lib_.cells[c].refs) {
            if (!lib_.cells[r.cell].defined) {
                notes_.count("placements of cell " + lib_.cells[r.cell].name +
                             ", which the file does not define, left out");
                continue;
            }
            stack.push_back(r.cell);
        }
    }
    // Collected in definition order rather than in the order of the walk, so the plan follows the
    // file however the cells were reached.
    for (std::uint32_t c : lib_.definition_order)
        if (wanted_[c]) cells_.push_back(c);
    if (cells_.empty()) return fail("the file defines no cells");
    return true;
}

bool Planner::order_cells() {
    // Depth first without recursion: a file may chain thousands of cells.
    std::vector<char> state(lib_.cells.size(), 0);  // 0 new, 1 on the path, 2 done
    for (std::uint32_t root : cells_) {
        if (state[root]) continue;
        std::vector<std::pair<std::uint32_t, std::size_t>> stack{{root, 0}};
        state[root] = 1;
        while (!stack.empty()) {
            // These are references into the stack's top element, and the emplace_back below may
            // move the stack's memory. So `next` is advanced before the push, and neither name is
            // used after it.
            auto& [c, next] = stack.back();
            const std::vector<LibRef>& refs = lib_.cells[c].refs;
            if (next < refs.size()) {
                const std::uint32_t child = refs[next++].cell;
                if (!lib_.cells[child].defined) continue;
                // A child still on the path closes a circle: A places B, B places A, and A is
                // found in state 1. Refusing it here is what lets emit_cell_content() and
                // assign_ranks() walk the cells without a check of their own.
                if (state[child] == 1)
                    return fail("cell " + lib_.cells[child].name + " places itself");
                if (state[child] == 0) {
                    state[child] = 1;
                    stack.emplace_back(child, 0);
                }
                continue;
            }
            state[c] = 2;
            // Appended when the last reference has been followed, so after all defined children.
            children_first_.push_back(c);
            stack.pop_back();
        }
    }
    return true;
}

void Planner::map_layers() {
    // Counts the shapes of selected cells alone, so layers found just in cells that are not
    // imported take up no number.
    std::vector<char> used(lib_.layers.size(), 0);
    for (std::uint32_t c : cells_) {
        for (const LibBox& b : lib_.cells[c].boxes)
            used[static_cast<std::size_t>(b.layer)] = 1;
        for (const LibPath& p : lib_.cells[c].paths)
            used[static_cast<std::size_t>(p.layer)] = 1;
    }
    // An unused layer that cannot keep its own number stays at 1. Nothing looks it up, since no
    // selected cell has a shape on it.
    layer_map_.assign(lib_.layers.size(), 1);
    std::vector<char> taken(max_layer + 1, 0);
    std::vector<int> others;
    for (std::size_t i = 0; i < lib_.layers.size(); ++i) {
        const SourceLayer& l = lib_.layers[i];
        // An unnamed layer from 1 to 64 with datatype 0 keeps its number. It is marked taken when
        // used, so the number of an unused one can still be given to another layer.
        if (l.name.empty() && l.datatype == 0 && l.layer >= 1 && l.layer <= max_layer) {
            layer_map_[i] = l.layer;
            if (used[i]) taken[static_cast<std::size_t>(l.layer)] = 1;
        } else if (used[i]) {
            others.push_back(static_cast<int>(i));
        }
    }
    // Unnamed layers come first, then layer number, datatype and name decide, so that the numbers
    // handed out follow from the layers themselves and not from their order in the table.
    std::sort(others.begin(), others.end(), [&](int x, int y) {
        const SourceLayer& a = lib_.layers[static_cast<std::size_t>(x)];
        const SourceLayer& b = lib_.layers[static_cast<std::size_t>(y)];
        return std::make_tuple(!a.name.empty(), a.layer, a.datatype, a.name) <
               std::make_tuple(!b.name.empty(), b.layer, b.datatype, b.name);
    });
    int free_layer = 1;
    for (int i : others) {
        const SourceLayer& l = lib_.layers[static_cast<std::size_t>(i)];
        // Moves upward and does not turn back. With 1 and 3 taken, the first two layers in
        // `others` get 2 and 4; once 64 is passed, all the rest share.
        while (free_layer <= max_layer && taken[static_cast<std::size_t>(free_layer)])
            ++free_layer;
        int to = 0;
        bool shared = false;
        if (free_layer <= max_layer) {
            to = free_layer;
            taken[static_cast<std::size_t>(free_layer)] = 1;
        } else {
            // Wraps the number into 1 to 64: 65 gives 1, 130 gives 2, and 0 gives 64. Adding
            // max_layer inside is needed because the remainder of a negative number is negative in
            // C++. Named layers share the last layer.
            to = l.name.empty() ? ((l.layer - 1) % max_layer + max_layer) % max_layer + 1
                                : max_layer;
            shared = true;
        }
        layer_map_[static_cast<std::size_t>(i)] = to;
        char text[160];
        if (l.name.empty())
            std::snprintf(text, sizeof text, "layer %d/%d of the file is layer %d%s", l.layer,
                          l.datatype, to, shared ? " (shared: no free layer was left)" : "");
        else
            std::snprintf(text, sizeof text, "layer %.60s of the file is layer %d%s",
                          l.name.c_str(), to, shared ? " (shared: no free layer was left)" : "");
        notes_.line(text);
    }
}

void Planner::choose_scale() {
    scale_ = lib_.metres_per_db / target_.metres_per_basic;
    const double whole = std::round(scale_);
    // The quotient of two decimal lengths is seldom exactly whole in binary, so one within a
    // billionth is snapped to the whole number. Whole file coordinates then stay whole. The test
    // for at least 1 keeps a small scale such as 0.3 from rounding to 0.
    exact_scale_ = whole >= 1 && std::fabs(scale_ - whole) <= 1e-9 * scale_;
    if (exact_scale_) {
        scale_ = whole;
        if (whole != 1) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "coordinates multiplied by %g: the file's unit is %g basic units", whole,
                          whole);
            notes_.line(text);
        }
        return;
    }
    char text[200];
    std::snprintf(text, sizeof text,
                  "coordinates multiplied by %.9g and rounded to basic units: the file's unit "
                  "(%g m) is no whole number of basic units (%g m)",
                  scale_, lib_.metres_per_db, target_.metres_per_basic);
    notes_.line(text);
}

// Records a cell makes: its own, and those of every placement, flattened or not. Each box
// counts as a polygon of five vertices (what it becomes under a turn), so the figure is an
// upper bound that needs no second pass.
bool Planner::bound_records() {
    // For each library cell, the records it would make with everything below it expanded.
    std::vector<long long> flat(lib_.cells.size(), 0);
    long long total = 0;
    for (std::uint32_t c : children_first_) {
        const LibCell& cell = lib_.cells[c];
        // One path record and five vertices.
        long long own = static_cast<long long>(cell.boxes.size()) * 6;
        // The 2 stands for the path record and for the extra vertex that emit_path() gives a
        // one-point wire.
        for (const LibPath& p : cell.paths)
            own += 2 + p.count +
                   (p.kind == LibPath::Kind::text
                        ? character_vertices(cell.texts[p.text].string.size())
                        : 0);
        // flat_total expands every defined placement, for use by parents that flatten this cell;
        // made follows what this cell itself will hold. A child of 10 records in a 3 by 2 array
        // adds 6 * 11 = 66 to flat_total in either case, but to made it adds 6 at 90 degrees and
        // 60 at 45.
        long long flat_total = own, made = own;
        for (const LibRef& r : cell.refs) {
            if (!lib_.cells[r.cell].defined) continue;
            const long long times = static_cast<long long>(r.columns) * r.rows;
            flat_total = saturating_add(
                flat_total, saturating_multiply(times, flat[r.cell] + 1, limit_ + 1), limit_ + 1);
            int orientation = 0;
            made = saturating_add(made,
                                  placement_orientation(r, orientation)
                                      ? times
                                      : saturating_multiply(times, flat[r.cell], limit_ + 1),
                                  limit_ + 1);
        }
        flat[c] = flat_total;
        total = saturating_add(total, made, limit_ + 1);
    }
    if (total > limit_) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the file would make more than %lld records: more than the drawing can hold",
                      limit_);
        return fail(text);
    }
    return true;
}

bool Planner::coordinate(double v, std::int32_t& out) {
    // The range test comes before the cast below, because converting a double outside the 32-bit
    // range is undefined.
    const double scaled = v * scale_;
    // Whole coordinates of a whole scale need no rounding.
    if (std::fabs(scaled) <= coordinate_limit &&
        scaled == static_cast<double>(static_cast<std::int32_t>(scaled))) {
        out = static_cast<std::int32_t>(scaled);
        return true;
    }
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused along with values out of range.
    if (!(std::fabs(scaled) <= coordinate_limit)) {
        return fail("cell " + current_cell_ +
                    ": a coordinate beyond +-8,388,608 basic units (the drawing's range)");
    }
    out = round_half_away(scaled);
    return true;
}

bool Planner::point(const LibPoint& p, const Transform& t, IntPoint& out) {
    // The transform works in file units on doubles, and scaling and rounding come last. A shape
    // several flattened levels down is therefore rounded once, not once a level.
    const LibPoint q = t.apply(p);
    return coordinate(q.x, out.x) && coordinate(q.y, out.y);
}

bool Planner::emit_box(PlannedCell& out, const LibBox& box, const Transform& t) {
    const int layer = layer_map_[static_cast<std::size_t>(box.layer)];
    if (t.axis_parallel()) {
        IntPoint p, q;
        if (!point({box.left, box.bottom}, t, p) || !point({box.right, box.top}, t, q))
            return false;
        Box b;
        b.flags = static_cast<std::uint16_t>(layer);
        // A turn or mirror can swap the corners, so they are sorted again. The box (0,0) to (10,4)
        // turned by 90 degrees maps its corners to (0,0) and (-4,10), giving left -4, right 0,
        // bottom 0 and top 10.
        b.left = std::min(p.x, q.x);
        b.right = std::max(p.x, q.x);
        b.bottom = std::min(p.y, q.y);
        b.top = std::max(p.y, q.y);
        out.boxes.push_back(b);
        return true;
    }
    // Under any other angle the box becomes a closed outline whose fifth vertex repeats the first.
    PlannedPath path;
    path.flags = static_cast<std::uint16_t>(layer);
    path.first = static_cast<std::uint32_t>(out.vertices.size());
    const LibPoint corners[5] = {{box.left, box.bottom},
                                 {box.right, box.bottom},
                                 {box.right, box.top},
                                 {box.left, box.top},
                                 {box.left, box.bottom}};
    for (const LibPoint& c : corners) {
        IntPoint p;
        if (!point(c, t, p)) return false;
        out.vertices.push_back({p.x, p.y, false});
    }
    path.count = 5;
    out.paths.push_back(path);
    return true;
}

bool Planner::emit_path(PlannedCell& out, const LibCell& cell, const LibPath& path,
                        const Transform& t) {
    const int layer = layer_map_[static_cast<std::size_t>(path.layer)];
    const LibPoint* points = cell.points.data() + path.first;
    PlannedPath planned;
    // Taken before any vertex is pushed, since a path is found by its first index and count. The
    // returns for empty texts come before any push, so they leave no stray vertices.
    planned.first = static_cast<std::uint32_t>(out.vertices.size());
    if (path.kind == LibPath::Kind::text) {
        const LibText& text = cell.texts[path.text];
        std::string chars = text.string;
        const std::size_t nul = chars.find('\0');
        if (nul != std::string::npos) {
            chars.resize(nul);
            notes_.count("texts cut at a NUL character");
        }
        // Tested after the cut at a NUL, so a text that begins with one is left out too.
        if (chars.empty()) {
            notes_.count("empty texts left out");
            return true;
        }
        if (chars.size() > static_cast<std::size_t>(text_max_chars)) {
            chars.resize(text_max_chars);
            notes_.count("texts of more than 40 characters cut to 40");
        }
        // The text's own turn after the mirror, then the placement's.
        const bool mirror = text.mirror != t.mirrored();
        // Under a mirrored placement the text's own turn runs the other way. A plain text at 90
        // degrees in a cell mirrored at angle 0 gets -90, which is 3 quarters, and with the mirror
        // bit orientation 7.
        const double angle = t.angle() + (t.mirrored() ? -text.angle : text.angle);
        int quarters = 0;
        if (!quarter_turns(angle, quarters)) {
            quarters = static_cast<int>(std::fmod(std::fmod(std::round(angle / 90), 4) + 4, 4));
            notes_.count("texts turned to the nearest quarter turn");
        }
        long size = 0;
        if (text.size > 0) {
            const double raw = text.size * scale_ * t.magnification();
            // Limited before rounding, because llround of a value too large for its type has no
            // defined result. A size of 40,000 becomes the maximum of 30,720.
            const double limited = std::fmin(raw, static_cast<double>(max_text_size));
            size = static_cast<long>(std::llround(limited));
            if (size < min_text_size || size > max_text_size) size = round_text_size(size);
            // Compared with the size before limiting, so the note covers both rounding and
            // clamping: 20.4 stored as 20 is counted.
            if (std::fabs(static_cast<double>(size) - raw) > 1e-6 * raw)
                notes_.count("text sizes made whole basic units from 15 to 30,720");
        } else {
            size = round_text_size(target_.text_size);
            notes_.count("texts without a size given the drawing's text size");
        }
        IntPoint at;
        if (!point(points[0], t, at)) return false;
        // The layer sits in the low bits, with the text flag and the shifted orientation code
        // added. For a text, the width field below holds its size.
        planned.flags = static_cast<std::uint16_t>(
            layer | path_flags::text |
            (((mirror ? 4 : 0) | quarters) << path_flags::orientation_shift));
        planned.width = static_cast<std::int32_t>(size);
        // The first vertex is the text's position; the n that follow hold packed characters, not
        // coordinates. They carry the true mark and bypass point(), since scaling or range checks
        // would ruin them.
        out.vertices.push_back({at.x, at.y, false});
        const int n = text_vertices_for(chars.size());
        for (int k = 0; k < n; ++k) {
            std::int32_t x = 0, y = 0;
            pack_text_chars(chars, k, x, y);
            out.vertices.push_back({x, y, true});
        }
        planned.count = static_cast<std::uint32_t>(1 + n);
        out.paths.push_back(planned);
        return true;
    }
    std::vector<LibPoint> moved;
    // Extensions of exactly half the width at both ends are left out here: they equal ordinary
    // extended ends, which the switch below handles without moving points.
    if (path.kind == LibPath::Kind::wire && path.ends == PathEnds::custom && path.count >= 2 &&
        (path.begin_extension != 0 || path.end_extension != 0) &&
        !(path.begin_extension == path.width / 2 && path.end_extension == path.width / 2)) {
        // Custom extensions: the end points move out along their segments, flush ends then
        // give the same outline.
        moved.assign(points, points + path.count);
        // Moves an end along the line from its inner neighbour: (10, 0) beside (0, 0) extended by
        // 3 becomes (13, 0), and a negative extension shortens. Two equal points give no
        // direction, so the end stays. The work is done on a copy because the same library path
        // may be placed again.
        auto extend = [](LibPoint& end, const LibPoint& inner, double by) {
            const double dx = end.x - inner.x, dy = end.y - inner.y;
            const double length = std::hypot(dx, dy);
            if (length == 0) return;
            end.x += dx / length * by;
            end.y += dy / length * by;
        };
        extend(moved.front(), moved[1], path.begin_extension);
        extend(moved.back(), moved[moved.size() - 2], path.end_extension);
        points = moved.data();
        notes_.count("wires with custom end extensions given flush ends at moved end points");
    }
    std::int32_t width = 0;
    if (path.kind == LibPath::Kind::wire) {
        // A width marked absolute ignores the magnification of placements but is still converted
        // to basic units. The negated test below also refuses a NaN.
        const double w = path.width * scale_ * (path.absolute_width ? 1 : t.magnification());
        if (!(w <= width_limit)) {
            return fail("cell " + current_cell_ + ": a wire wider than 16,777,216 basic units");
        }
        width = round_half_away(w);
        if (width == 0 && path.width > 0)
            notes_.count("wires narrower than half a basic unit made zero-width paths");
        bool extended = false;
        switch (path.ends) {
            case PathEnds::flush:
                break;
            case PathEnds::extended:
                extended = true;
                break;
            case PathEnds::round:
                extended = true;
                notes_.count("round-ended wires given extended ends");
                break;
            case PathEnds::custom:
                // With no moved points, a nonzero extension here means half-width ends, or a wire
                // of a single point. Custom ends of zero length stay flush.
                extended = moved.empty() && path.begin_extension != 0;
                break;
        }
        // The sign carries the end style: a negative width means extended ends. A width of 0 has
        // no sign, so the style is lost there.
        if (extended) width = -width;
    }
    planned.flags = static_cast<std::uint16_t>(layer);
    planned.width = width;
    std::uint32_t count = path.count;
    if (count > static_cast<std::uint32_t>(vertex_capacity))
        return fail("cell " + current_cell_ + ": a path of " + std::to_string(count) +
                    " points, more than a cell holds (65,472)");
    for (std::uint32_t k = 0; k < count; ++k) {
        IntPoint p;
        if (!point(points[k], t, p)) return false;
        out.vertices.push_back({p.x, p.y, false});
    }
    // A wire needs two vertices to form a segment, so a single point is stored twice.
    if (count == 1 && path.kind == LibPath::Kind::wire) {
        out.vertices.push_back(out.vertices.back());
        count = 2;
    }
    planned.count = count;
    out.paths.push_back(planned);
    return true;
}

// Array elements become separate instances. Just the offset of each transform is used, as the turn
// and mirror are already in `orientation`. plan_index_ must be filled for the child, which
// materialise() does before emitting any content.
bool Planner::emit_instances(PlannedCell& out, const LibRef& ref, int orientation) {
    for (int j = 0; j < ref.rows; ++j)
        for (int i = 0; i < ref.columns; ++i) {
            const Transform t = placement(ref, i, j);
            PlannedInstance instance;
            instance.child = plan_index_[ref.cell];
            instance.orientation = orientation;
            if (!coordinate(t.tx, instance.x) || !coordinate(t.ty, instance.y)) return false;
            out.instances.push_back(instance);
        }
    return true;
}

// The content of `root` under `root_t`: its boxes and paths, then, depth first in file order,
// the content of every placement that is flattened (with `flattening`, every placement; without,
// those whose transform is none of the eight orientations, the others becoming instances).
// Arrays are walked element by element, so the stack never holds more than one frame per level.
bool Planner::emit_cell_content(PlannedCell& out, std::uint32_t root, const Transform& root_t,
                                bool flattening) {
    struct Frame {
        // One level of the walk: `ref`, `i` and `j` name the next array element to visit, and
        // `emitted` keeps the shapes from being written again when the walk returns from a child.
        std::uint32_t cell;
        Transform t;
        std::size_t ref = 0;
        int i = 0, j = 0;
        bool emitted = false;
    };
    std::vector<Frame> stack{{root, root_t}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const LibCell& cell = lib_.cells[f.cell];
        if (!f.emitted) {
            f.emitted = true;
            for (const LibBox& b : cell.boxes)
                if (!emit_box(out, b, f.t)) return false;
            for (const LibPath& p : cell.paths)
                if (!emit_path(out, cell, p, f.t)) return false;
        }
        if (f.ref >= cell.refs.size()) {
            stack.pop_back();
            continue;
        }
        const LibRef& r = cell.refs[f.ref];
        // Only the root's own placements can remain instances. Below a flattened placement
        // everything is flattened, since its surroundings already carry a transform no instance
        // can express.
        const bool at_root = stack.size() == 1 && !flattening;
        int orientation = 0;
        if (!lib_.cells[r.cell].defined || (at_root && placement_orientation(r, orientation))) {
            ++f.ref;
            continue;
        }
        // Counted at the first element, so an array adds one to the count and not one per element.
        if (at_root && f.i == 0 && f.j == 0)
            notes_.count("placements of " + lib_.cells[r.cell].name + " in " + cell.name +
                         " flattened: their transform is none of the eight orientations");
        const Frame child{r.cell, f.t.after(placement(r, f.i, f.j))};
        // The position moves on before the child is pushed, because the push may move the stack
        // and leave `f` dangling. Columns run fastest: a 2 by 2 array is visited as (0,0), (1,0),
        // (0,1), (1,1).
        if (++f.i >= r.columns) {
            f.i = 0;
            if (++f.j >= r.rows) {
                f.j = 0;
                ++f.ref;
            }
        }
        stack.push_back(child);
    }
    if (!flattening) {
        const LibCell& cell = lib_.cells[root];
        for (const LibRef& r : cell.refs) {
            int orientation = 0;
            if (!lib_.cells[r.cell].defined || !placement_orientation(r, orientation)) continue;
            if (!emit_instances(out, r, orientation)) return false;
        }
    }
    return true;
}

bool Planner::materialise() {
    plan_index_.assign(lib_.cells.size(), -1);
    // All plan cells are created before any is filled. An instance may name a cell defined later
    // in the file, and the reference `out` below stays valid because the vector no longer grows.
    for (std::uint32_t c : cells_) {
        plan_index_[c] = static_cast<int>(plan_.cells.size());
        plan_.cells.emplace_back();
        plan_.cells.back().source_name = lib_.cells[c].name;
    }
    for (std::uint32_t c : cells_) {
        current_cell_ = lib_.cells[c].name;
        PlannedCell& out = plan_.cells[static_cast<std::size_t>(plan_index_[c])];
        if (!emit_cell_content(out, c, Transform(), false)) return false;
    }
    piece_of_.assign(plan_.cells.size(), -1);
    piece_number_.assign(plan_.cells.size(), 0);
    return true;
}

// Moves records beyond a cell's capacities into pieces placed in it at the origin.
bool Planner::split() {
    // Pieces are appended to the same vector, so the count is fixed beforehand to keep the loop on
    // the library's cells.
    const std::size_t original = plan_.cells.size();
    std::vector<std::vector<int>> pieces(original);
    for (std::size_t index = 0; index < original; ++index) {
        PlannedCell& cell = plan_.cells[index];
        // Path chunks: as many paths as fit by count and by vertices.
        std::vector<std::size_t> path_breaks{0};
        std::size_t vertices = 0, in_chunk = 0;
        for (std::size_t p = 0; p < cell.paths.size(); ++p) {
            const std::size_t n = cell.paths[p].count;
            // Paths stay whole, in order. With 40,000, 30,000 and 20,000 vertices the second would
            // pass 65,472, so the breaks are 0, 1, 3 and the last two share a chunk. One path
            // alone fits, as emit_path() refuses longer ones.
            if (in_chunk == static_cast<std::size_t>(path_capacity) ||
                vertices + n > static_cast<std::size_t>(vertex_capacity)) {
                path_breaks.push_back(p);
                vertices = 0;
                in_chunk = 0;
            }
            vertices += n;
            ++in_chunk;
        }
        path_breaks.push_back(cell.paths.size());
        const std::size_t path_chunks = path_breaks.size() - 1;
        // Rounded up: 32,760 boxes make one chunk and 32,761 make two.
        const std::size_t box_chunks =
            (cell.boxes.size() + box_capacity - 1) / static_cast<std::size_t>(box_capacity);
        const std::size_t chunks = std::max<std::size_t>({path_chunks, box_chunks, 1});
        const bool instances_fit =
            cell.instances.size() + (chunks - 1) <= static_cast<std::size_t>(instance_capacity);
        if (chunks == 1 && instances_fit) continue;
        if (!options_.split) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "cell %.60s holds %zu boxes, %zu paths, %zu vertices and %zu instances: "
                          "more than a cell can (32,760, 16,368, 65,472, 16,380)",
                          cell.source_name.c_str(), cell.boxes.size(), cell.paths.size(),
                          cell.vertices.size(), cell.instances.size());
            return fail(text);
        }
        // The content is moved into locals because new pieces grow plan_.cells, which may move its
        // elements and invalidate `cell`. From here on the cell is reached by index, and its name
        // is copied for the same reason.
        std::vector<Box> boxes = std::move(cell.boxes);
        std::vector<PlannedPath> paths = std::move(cell.paths);
        std::vector<PlannedVertex> all_vertices = std::move(cell.vertices);
        std::vector<PlannedInstance> instances = std::move(cell.instances);
        const std::string source = cell.source_name;
        // Gives a cell the k-th run of boxes and the k-th run of paths. Either may have run out,
        // as the number of chunks follows the longer of the two.
        auto fill = [&](PlannedCell& into, std::size_t k) {
            const std::size_t b0 = k * box_capacity;
            if (b0 < boxes.size())
                into.boxes.assign(
                    boxes.begin() + static_cast<long>(b0),
                    boxes.begin() + static_cast<long>(std::min(boxes.size(), b0 + box_capacity)));
            if (k < path_chunks)
                for (std::size_t p = path_breaks[k]; p < path_breaks[k + 1]; ++p) {
                    PlannedPath copy = paths[p];
                    // The vertices are copied to a new list, so the path's first index has to be
                    // set anew for that list.
                    copy.first = static_cast<std::uint32_t>(into.vertices.size());
                    into.vertices.insert(into.vertices.end(), all_vertices.begin() + paths[p].first,
                                         all_vertices.begin() + paths[p].first + paths[p].count);
                    into.paths.push_back(copy);
                }
        };
        // Keeps piece_of_ and piece_number_ in step with plan_.cells and returns the index of the
        // new cell.
        auto new_piece = [&](int parent) {
            const int n = static_cast<int>(plan_.cells.size());
            plan_.cells.emplace_back();
            plan_.cells.back().source_name = source;
            piece_of_.push_back(parent);
            piece_number_.push_back(static_cast<int>(pieces[index].size()) + 1);
            pieces[index].push_back(n);
            return n;
        };
        fill(plan_.cells[index], 0);
        std::vector<PlannedInstance> placed;
        for (std::size_t k = 1; k < chunks; ++k) {
            const int piece = new_piece(static_cast<int>(index));
            fill(plan_.cells[static_cast<std::size_t>(piece)], k);
            placed.push_back({piece, 0, 0, 0});
        }
        // The pieces take up instance places too. With 16,380 instances and two chunks the sum is
        // 16,381, so the instances go into a further piece and the cell itself keeps just two: one
        // for the chunk and one for that group.
        if (instances.size() + placed.size() <= static_cast<std::size_t>(instance_capacity)) {
            placed.insert(placed.begin(), instances.begin(), instances.end());
        } else {
            for (std::size_t i = 0; i < instances.size(); i += instance_capacity) {
                const int piece = new_piece(static_cast<int>(index));
                PlannedCell& group = plan_.cells[static_cast<std::size_t>(piece)];
                group.instances.assign(
                    instances.begin() + static_cast<long>(i),
                    instances.begin() +
                        static_cast<long>(std::min(instances.size(), i + instance_capacity)));
                placed.push_back({piece, 0, 0, 0});
            }
            if (placed.size() > static_cast<std::size_t>(instance_capacity))
                return fail("cell " + source + " holds more instances than the drawing can");
        }
        plan_.cells[index].instances = std::move(placed);
        notes_.line("cell " + source + " split into " + std::to_string(pieces[index].size() + 1) +
                    " cells placed at its origin: it holds more than a cell can");
    }
    // The pieces are numbered right after the cell they come from.
    std::vector<int> order;
    // A parent stands before its pieces, which assign_names() needs: it builds a piece's name from
    // the parent's finished one.
    for (std::size_t index = 0; index < original; ++index) {
        order.push_back(static_cast<int>(index));
        order.insert(order.end(), pieces[index].begin(), pieces[index].end());
    }
    // The inverse of `order`, from old index to new. If cell 0 of two has pieces 2 and 3, order is
    // 0, 2, 3, 1 and new_index is 0, 3, 1, 2.
    std::vector<int> new_index(plan_.cells.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        new_index[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    std::vector<PlannedCell> cells;
    std::vector<int> piece_of, piece_number;
    for (int old : order) {
        cells.push_back(std::move(plan_.cells[static_cast<std::size_t>(old)]));
        for (PlannedInstance& i : cells.back().instances)
            i.child = new_index[static_cast<std::size_t>(i.child)];
        const int parent = piece_of_[static_cast<std::size_t>(old)];
        piece_of.push_back(parent < 0 ? -1 : new_index[static_cast<std::size_t>(parent)]);
        piece_number.push_back(piece_number_[static_cast<std::size_t>(old)]);
    }
    plan_.cells = std::move(cells);
    piece_of_ = std::move(piece_of);
    piece_number_ = std::move(piece_number);
    return true;
}

// Runs after split(), because placing pieces can add a level to the nesting.
bool Planner::assign_ranks() {
    const std::size_t n = plan_.cells.size();
    std::vector<char> state(n, 0);
    for (std::size_t root = 0; root < n; ++root) {
        if (state[root]) continue;
        std::vector<std::pair<std::size_t, std::size_t>> stack{{root, 0}};
        state[root] = 1;
        while (!stack.empty()) {
            auto& [c, next] = stack.back();
            PlannedCell& cell = plan_.cells[c];
            if (next < cell.instances.size()) {
                const auto child = static_cast<std::size_t>(cell.instances[next++].child);
                if (state[child] == 0) {
                    state[child] = 1;
                    stack.emplace_back(child, 0);
                }
                continue;
            }
            // Reached once all children have their ranks: 1 for a cell without instances,
            // otherwise one more than the highest child.
            int rank = 1;
            for (const PlannedInstance& i : cell.instances)
                rank = std::max(rank, plan_.cells[static_cast<std::size_t>(i.child)].rank + 1);
            cell.rank = rank;
            state[c] = 2;
            stack.pop_back();
            if (rank > max_rank)
                return fail("cell " + cell.source_name + " would need rank " +
                            std::to_string(rank) + ": the file is nested deeper than 15 levels");
        }
    }
    return true;
}

bool Planner::assign_names() {
    const CellDirectory& directory = *target_.directory;
    // Holds the names given in this plan. Names of the drawing are left out on purpose and looked
    // up separately, since meeting one means replacement or a conflict, not a new name.
    std::unordered_set<std::string> taken;
    std::vector<std::string> conflicts;
    int next_number = directory.cell_count();
    for (std::size_t k = 0; k < plan_.cells.size(); ++k) {
        PlannedCell& cell = plan_.cells[k];
        const int parent = piece_of_[k];
        if (parent < 0) {
            cell.name = valid_cell_name(cell.source_name, taken);
            if (cell.name != cell.source_name) {
                if (cell.name == upper(cell.source_name))
                    notes_.count("cell names put in upper case");
                else
                    notes_.line("cell " + cell.source_name + " renamed " + cell.name);
            }
        } else {
            // The parent's name is shortened just enough for the suffix to fit. valid_cell_name()
            // still runs, in case the result equals a name already given.
            const std::string suffix = "$" + std::to_string(piece_number_[k]);
            const std::string& base = plan_.cells[static_cast<std::size_t>(parent)].name;
            cell.name = valid_cell_name(
                base.substr(0, static_cast<std::size_t>(cell_name_chars) - suffix.size()) + suffix,
                taken);
        }
        taken.insert(cell.name);
        const int existing = directory.find_cell(cell.name);
        if (existing != 0) {
            // Conflicts are gathered rather than reported at once, so that the message can list up
            // to eight of them and count the rest.
            if (!options_.replace) {
                conflicts.push_back(cell.name);
                continue;
            }
            // Pieces pass the same test, so a piece whose name the drawing already has replaces
            // that cell.
            cell.number = existing;
            cell.replaces = true;
            continue;
        }
        cell.number = ++next_number;
        ++plan_.new_cells;
    }
    if (!conflicts.empty()) {
        std::string list;
        for (std::size_t i = 0; i < conflicts.size() && i < 8; ++i)
            list += (i ? ", " : "") + conflicts[i];
        if (conflicts.size() > 8) list += " and " + std::to_string(conflicts.size() - 8) + " more";
        return fail("the drawing already has cells " + list + " (--replace replaces them)");
    }
    if (next_number > directory_capacity)
        return fail("the drawing would hold " + std::to_string(next_number) +
                    " cells; it holds at most 512");
    // The plan goes in number order: replaced cells keep their numbers, new ones follow.
    std::vector<std::size_t> order(plan_.cells.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return plan_.cells[a].number < plan_.cells[b].number;
    });
    // The sort moves cells again, so the child indexes are rewritten as in split().
    std::vector<int> new_index(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        new_index[order[k]] = static_cast<int>(k);
    std::vector<PlannedCell> cells;
    for (std::size_t old : order) {
        cells.push_back(std::move(plan_.cells[old]));
        for (PlannedInstance& i : cells.back().instances)
            i.child = new_index[static_cast<std::size_t>(i.child)];
    }
    plan_.cells = std::move(cells);
    for (const PlannedCell& c : plan_.cells) {
        plan_.boxes += static_cast<long>(c.boxes.size());
        plan_.instances += static_cast<long>(c.instances.size());
        // The conditional picks which of the two counters to raise. Turned boxes count as paths
        // here.
        for (const PlannedPath& p : c.paths)
            ++((p.flags & path_flags::text) ? plan_.texts : plan_.paths);
    }
    return true;
}

// With cells replaced, the cells of the drawing above them may need a higher rank and get a
// new extent.
bool Planner::refresh_existing() {
    const CellDirectory& directory = *target_.directory;
    const int count = directory.cell_count();
    // Indexed by directory number, which starts at 1, so element 0 is unused.
    std::vector<int> rank(static_cast<std::size_t>(count + 1), 0);
    std::vector<char> replaced(static_cast<std::size_t>(count + 1), 0);
    for (int c = 1; c <= count; ++c)
        rank[static_cast<std::size_t>(c)] = directory.entry(c)->rank();
    for (const PlannedCell& p : plan_.cells)
        if (p.replaces) {
            rank[static_cast<std::size_t>(p.number)] = p.rank;
            replaced[static_cast<std::size_t>(p.number)] = 1;
        }
    bool any = false;
    for (char r : replaced)
        any = any || r;
    if (!any) return true;
    // Ranks fall along every placement of a sound drawing, so in order of rank every cell
    // comes after the cells it places.
    std::vector<int> order;
    for (int c = 1; c <= count; ++c)
        if (!replaced[static_cast<std::size_t>(c)]) order.push_back(c);
    // Sorted by the ranks the drawing had before, not the updated ones.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return directory.entry(a)->rank() < directory.entry(b)->rank();
    });
    // Starts with the replaced cells and grows upward, so a change reaches cells several levels
    // above.
    std::vector<char> changed(replaced);
    for (int c : order) {
        if (static_cast<std::size_t>(c) >= target_.children.size()) continue;
        bool affected = false;
        // Starts from the present rank, so a rank can rise but not fall. If a replaced cell goes
        // from rank 1 to 3, a cell of rank 2 placing it needs 4, and a cell of rank 3 placing that
        // one needs 5.
        int needed = rank[static_cast<std::size_t>(c)];
        for (int child : target_.children[static_cast<std::size_t>(c)]) {
            if (child < 1 || child > count) continue;
            if (changed[static_cast<std::size_t>(child)]) affected = true;
            needed = std::max(needed, rank[static_cast<std::size_t>(child)] + 1);
        }
        // A cell above a changed one is refreshed even when its rank stays the same, because its
        // extent may differ.
        if (!affected) continue;
        if (needed > max_rank)
            return fail("cell " + directory.entry(c)->name + " would need rank " +
                        std::to_string(needed) + " above the replaced cells");
        if (needed != rank[static_cast<std::size_t>(c)])
            notes_.line("cell " + directory.entry(c)->name + " of the drawing raised to rank " +
                        std::to_string(needed));
        rank[static_cast<std::size_t>(c)] = needed;
        changed[static_cast<std::size_t>(c)] = 1;
        // Added in the order of the walk, so a refreshed cell follows the refreshed cells it
        // places.
        plan_.refreshed.push_back({c, needed});
    }
    return true;
}

}  // namespace

// Makes a name the drawing accepts and that is not in `taken`: "a.b" becomes "A_B". The caller has
// to add the result to `taken` itself.
std::string valid_cell_name(const std::string& name, const std::unordered_set<std::string>& taken) {
    std::string n;
    for (char c : name)
        n += forbidden_character(static_cast<unsigned char>(c))
                 ? '_'
                 : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n.empty()) n = "CELL";
    // A name that is too long goes on to the numbered form below even if its shortened form would
    // be free.
    if (n.size() <= static_cast<std::size_t>(cell_name_chars) && !device_name(n) && !taken.count(n))
        return n;
    // Tries ~1, ~2 and so on, shortening the name to make room: CON becomes CON~1, or CON~2 if
    // that is taken. The "~" keeps a candidate from equalling a device name, so that is not tested
    // again.
    for (int k = 1;; ++k) {
        const std::string suffix = "~" + std::to_string(k);
        const std::string candidate =
            n.substr(0, static_cast<std::size_t>(cell_name_chars) - suffix.size()) + suffix;
        if (!taken.count(candidate)) return candidate;
    }
}

// `message` should be empty on entry, since fail() keeps a text that is already there. After false
// the plan may hold part of the result and is not to be written.
bool plan_import(const Library& library, const ImportTarget& target, const ImportOptions& options,
                 ImportPlan& plan, Notes& notes, std::string& message) {
    Planner planner(library, target, options, plan, notes, message);
    return planner.run();
}

}  // namespace zota::xfr
