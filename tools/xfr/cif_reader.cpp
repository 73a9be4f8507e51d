/*
 * Parses CIF text in one forward pass and fills a Library with cells, shapes, texts and
 * references. read() runs command() until E or the first failure; command() picks a handler by the
 * first character, and the handler reads on through the closing ';'. Handlers share the open
 * symbol, its scale, the layer and the wire ends, and put geometry into whatever cell() returns.
 * Calls outside symbols are held back, because whether they need a CIFTOP cell is known only at E.
 * Cell names are settled then too, so a failed read leaves the library partly filled and those
 * names unassigned.
 */
#include "tools/xfr/cif_reader.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace zota::xfr {

namespace {

// A double holds integers up to 2^53 exactly, so the digit loop in integer() can multiply by 10
// and add a digit before testing this limit without any rounding.
constexpr double number_limit = 1099511627776.0;  // 2^40
constexpr double pi = 3.14159265358979323846;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
// CIF's blank: anything that is no digit, upper-case letter, '-', '(', ')' or ';'.
bool is_blank(char c) {
    return !is_digit(c) && !is_upper(c) && c != '-' && c != '(' && c != ')' && c != ';';
}

struct Affine {
    // x' = a x + b y + tx, y' = c x + d y + ty
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // This transform followed by `next`.
    Affine then(const Affine& n) const {
        // The product with n on the left: a point goes through this transform first, then through
        // n. With M X (a = -1) followed by T 10 0, the point (1, 0) goes to (-1, 0) and then to
        // (9, 0).
        Affine r;
        r.a = n.a * a + n.b * c;
        r.b = n.a * b + n.b * d;
        r.c = n.c * a + n.d * c;
        r.d = n.c * b + n.d * d;
        r.tx = n.a * tx + n.b * ty + n.tx;
        r.ty = n.c * tx + n.d * ty + n.ty;
        return r;
    }
};

// Keeps a view of the text and a reference to the library, so both must outlive the reader. When a
// handler returns false, fail() has already set failed_; read() stops on that flag and ignores the
// return value of command().
class CifReader {
  public:
    CifReader(std::string_view text, Library& library) : s_(text), lib_(library) {}
    bool read(std::string& message);

  private:
    bool fail(const std::string& text);
    bool skip_comment();
    void skip_blanks();
    bool at_end() const { return pos_ >= s_.size(); }
    char peek() const { return at_end() ? '\0' : s_[pos_]; }
    // The integers of the rest of the command (up to ';'), every other character a separator.
    bool integers(std::vector<double>& out);
    bool integer(double& v, bool& found);
    bool end_command();
    bool command();
    bool polygon();
    bool box();
    bool round_flash();
    bool wire();
    bool layer();
    bool definition();
    bool call();
    bool extension();
    std::uint32_t symbol_cell(double number);
    LibCell& cell();
    int current_layer();
    void add_polygon(std::vector<LibPoint> points);
    double scaled(double v) const { return v * scale_; }

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
    // How far newlines have been counted into line_. Only fail() advances it, so a successful read
    // spends no time on line numbers.
    std::size_t line_counted_ = 0;
    Library& lib_;
    std::string message_;
    bool failed_ = false;
    bool ended_ = false;
    double scale_ = 1;   // a/b of the open symbol
    int symbol_ = -1;    // index of the open symbol's cell, -1 outside, -2 a redefinition
    LibCell discarded_;  // a redefinition is read into here and dropped
    int top_ = -1;       // the CIFTOP cell, once made
    std::string layer_name_;
    bool has_layer_ = false;
    // Set by 98 and kept across DS and DF, unlike the layer and the scale, which both reset.
    PathEnds wire_ends_ = PathEnds::extended;
    std::map<long long, std::uint32_t> symbols_;
    // In reading order. A cell's default name is entered when the cell is made, so a later 9
    // overrides it.
    std::vector<std::pair<std::uint32_t, std::string>> names_;  // 9 NAME of each cell
    std::vector<LibRef> top_calls_;
};

// Keeps the first message and ignores later ones, since they would only follow from it. Returns
// false so that handlers can write "return fail(...)".
bool CifReader::fail(const std::string& text) {
    if (!failed_) {
        for (; line_counted_ < pos_ && line_counted_ < s_.size(); ++line_counted_)
            if (s_[line_counted_] == '\n') ++line_;
        message_ = text + " (line " + std::to_string(line_) + ")";
        failed_ = true;
    }
    return false;
}

// Must be entered with pos_ on the '(', which raises the depth to 1 before a ')' can lower it. For
// "(a(b)c)" the depth runs 1, 2, 1, 0, and pos_ ends just past the last ')'.
bool CifReader::skip_comment() {
    // At '(': comments nest.
    int depth = 0;
    while (!at_end()) {
        const char c = s_[pos_++];
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return true;
    }
    return fail("a comment that does not end");
}

void CifReader::skip_blanks() {
    while (!at_end() && is_blank(s_[pos_]))
        ++pos_;
}

// Skips separators and comments up to the next number. A missing number is no failure: the result
// is true with found false, and pos_ stays on the ';' or at the end of the text, so the caller
// decides whether the number was required.
bool CifReader::integer(double& v, bool& found) {
    found = false;
    for (;;) {
        while (!at_end() && !is_digit(s_[pos_]) && s_[pos_] != '-' && s_[pos_] != ';' &&
               s_[pos_] != '(')
            ++pos_;
        if (peek() == '(') {
            if (!skip_comment()) return false;
            continue;
        }
        break;
    }
    if (at_end() || peek() == ';') return true;
    bool negative = false;
    if (peek() == '-') {
        negative = true;
        ++pos_;
        // peek() gives '\0' at the end of the text, so a file that stops right after the '-' fails
        // here too.
        if (!is_digit(peek())) return fail("a '-' without a number");
    }
    double n = 0;
    while (!at_end() && is_digit(peek())) {
        n = n * 10 + (s_[pos_++] - '0');
        if (n > number_limit) return fail("a number beyond 2^40");
    }
    v = negative ? -n : n;
    found = true;
    return true;
}

// Also consumes the ';', so a handler calls this once and has nothing left to read afterwards.
bool CifReader::integers(std::vector<double>& out) {
    out.clear();
    for (;;) {
        double v = 0;
        bool found = false;
        if (!integer(v, found)) return false;
        if (!found) break;
        out.push_back(v);
    }
    return end_command();
}

bool CifReader::end_command() {
    skip_blanks();
    if (peek() != ';') return fail("a command that does not end with ';'");
    ++pos_;
    return true;
}

// The cell that takes the current geometry. CIFTOP is made on first use, so a file that needs none
// gets none. Take the reference after any symbol_cell() call and don't hold it across one, because
// that call can grow lib_.cells.
LibCell& CifReader::cell() {
    if (symbol_ == -2) return discarded_;
    if (symbol_ >= 0) return lib_.cells[static_cast<std::size_t>(symbol_)];
    if (top_ < 0) {
        top_ = static_cast<int>(lib_.cells.size());
        lib_.cells.emplace_back();
        lib_.cells.back().defined = true;
        lib_.definition_order.push_back(static_cast<std::uint32_t>(top_));
        names_.emplace_back(static_cast<std::uint32_t>(top_), "CIFTOP");
    }
    return lib_.cells[static_cast<std::size_t>(top_)];
}

int CifReader::current_layer() {
    if (!has_layer_) {
        lib_.notes.count("CIF shapes before any L command put on layer 0");
        return lib_.layer_index({0, 0, {}});
    }
    // "5", "L5" and "L5D2" are numbered layers.
    const std::string& n = layer_name_;
    // The 'L' is skipped only before a digit, so a name such as "LX" keeps its first letter.
    // "L5D2" starts at i = 1, gives layer 5, and then reads datatype 2 after the 'D'.
    std::size_t i = (n.size() > 1 && n[0] == 'L' && is_digit(n[1])) ? 1 : 0;
    long layer = 0, datatype = 0;
    std::size_t digits = 0;
    // At most six digits are taken, which keeps the value well inside 32 bits. A seventh digit is
    // left over and turns the whole name into a plain layer name.
    while (i < n.size() && is_digit(n[i]) && digits < 6) {
        layer = layer * 10 + (n[i++] - '0');
        ++digits;
    }
    bool numbered = digits > 0;
    // Anything after the layer digits must be 'D' with one to six digits reaching the end of the
    // name; "L5D" and "L5D2X" therefore stay names.
    if (numbered && i < n.size()) {
        numbered = false;
        if (n[i] == 'D' && i + 1 < n.size()) {
            ++i;
            std::size_t d = 0;
            while (i < n.size() && is_digit(n[i]) && d < 6) {
                datatype = datatype * 10 + (n[i++] - '0');
                ++d;
            }
            numbered = d > 0 && i == n.size();
        }
    }
    if (numbered)
        return lib_.layer_index(
            {static_cast<std::int32_t>(layer), static_cast<std::int32_t>(datatype), {}});
    return lib_.layer_index({0, 0, n});
}

void CifReader::add_polygon(std::vector<LibPoint> p) {
    LibCell& c = cell();
    const int layer = current_layer();
    if (p.size() < 2) {
        lib_.notes.count("CIF polygons of fewer than two points passed over");
        return;
    }
    // Stored outlines repeat their first point at the end. One that already arrives closed gets no
    // second copy.
    if (p.front().x != p.back().x || p.front().y != p.back().y) p.push_back(p.front());
    // Four corners plus the closing point may form an axis-parallel rectangle. The edges must
    // alternate between horizontal and vertical; start 0 tries a horizontal first edge, start 1 a
    // vertical one. Points 0 and 2 are then opposite corners, whichever way the outline runs.
    if (p.size() == 5) {
        bool rectangle = false;
        for (int start = 0; start < 2 && !rectangle; ++start) {
            bool ok = true;
            for (std::size_t i = 0; i < 4 && ok; ++i)
                ok = ((i + static_cast<std::size_t>(start)) & 1) == 0 ? p[i].y == p[i + 1].y
                                                                      : p[i].x == p[i + 1].x;
            rectangle = ok;
        }
        if (rectangle) {
            LibBox b{layer, std::fmin(p[0].x, p[2].x), std::fmin(p[0].y, p[2].y),
                     std::fmax(p[0].x, p[2].x), std::fmax(p[0].y, p[2].y)};
            c.boxes.push_back(b);
            return;
        }
    }
    LibPath path;
    path.kind = LibPath::Kind::polygon;
    path.layer = layer;
    path.first = static_cast<std::uint32_t>(c.points.size());
    path.count = static_cast<std::uint32_t>(p.size());
    c.points.insert(c.points.end(), p.begin(), p.end());
    c.paths.push_back(path);
}

bool CifReader::polygon() {
    std::vector<double> v;
    if (!integers(v)) return false;
    std::vector<LibPoint> p;
    // Numbers are taken in pairs; an odd one at the end is dropped.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2)
        p.push_back({scaled(v[i]), scaled(v[i + 1])});
    add_polygon(std::move(p));
    return true;
}

bool CifReader::box() {
    std::vector<double> v;
    if (!integers(v)) return false;
    if (v.size() != 4 && v.size() != 6) return fail("B needs length, width and centre");
    const double length = scaled(v[0]), width = scaled(v[1]);
    const double cx = scaled(v[2]), cy = scaled(v[3]);
    double dx = 1, dy = 0;
    if (v.size() == 6) {
        // The direction is left unscaled, since only the ratio of its parts matters.
        dx = v[4];
        dy = v[5];
        if (dx == 0 && dy == 0) return fail("B with the direction 0 0");
    }
    // Length runs along the direction, so a vertical one swaps the half extents. "B 10 4 5 5 0 1"
    // gives hx = 2 and hy = 5, the box from (3, 0) to (7, 10). The sign of the direction doesn't
    // matter, because the box is symmetric about its centre.
    if (dy == 0 || dx == 0) {
        const bool along_x = dy == 0;
        const double hx = (along_x ? length : width) / 2, hy = (along_x ? width : length) / 2;
        LibBox b{current_layer(), cx - hx, cy - hy, cx + hx, cy + hy};
        cell().boxes.push_back(b);
        return true;
    }
    // (ux, uy) is the unit vector along the length and (-uy, ux) the one along the width; each
    // corner is the centre plus or minus half of both.
    const double r = std::hypot(dx, dy), ux = dx / r, uy = dy / r;
    const double hl = length / 2, hw = width / 2;
    std::vector<LibPoint> p;
    for (const auto& [sl, sw] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        p.push_back({cx + sl * hl * ux - sw * hw * uy, cy + sl * hl * uy + sw * hw * ux});
    add_polygon(std::move(p));
    return true;
}

bool CifReader::round_flash() {
    std::vector<double> v;
    if (!integers(v)) return false;
    if (v.size() != 3) return fail("R needs a diameter and a centre");
    lib_.notes.count("CIF round flashes read as 32-sided polygons");
    const double radius = scaled(v[0]) / 2, cx = scaled(v[1]), cy = scaled(v[2]);
    std::vector<LibPoint> p;
    // The vertices lie on the circle itself, 11.25 degrees apart; add_polygon() adds the closing
    // point.
    for (int k = 0; k < 32; ++k)
        p.push_back(
            {cx + radius * std::cos(2 * pi * k / 32), cy + radius * std::sin(2 * pi * k / 32)});
    add_polygon(std::move(p));
    return true;
}

bool CifReader::wire() {
    std::vector<double> v;
    if (!integers(v)) return false;
    if (v.size() < 3) return fail("W needs a width and a point");
    LibCell& c = cell();
    LibPath path;
    path.kind = LibPath::Kind::wire;
    path.layer = current_layer();
    path.width = std::fabs(scaled(v[0]));
    // With no width there is nothing to extend by, so zero-width wires are stored as flush
    // whatever 98 has set.
    path.ends = path.width == 0 ? PathEnds::flush : wire_ends_;
    path.first = static_cast<std::uint32_t>(c.points.size());
    for (std::size_t i = 1; i + 1 < v.size(); i += 2)
        c.points.push_back({scaled(v[i]), scaled(v[i + 1])});
    path.count = static_cast<std::uint32_t>(c.points.size()) - path.first;
    c.paths.push_back(path);
    return true;
}

// Only stores the name. current_layer() turns it into a layer index when a shape needs one, so a
// layer that is selected but not used asks for no index.
bool CifReader::layer() {
    skip_blanks();
    std::string name;
    while (!at_end() && (is_digit(peek()) || is_upper(peek()) || peek() == '_'))
        name += s_[pos_++];
    if (name.empty()) return fail("L without a layer name");
    layer_name_ = name;
    has_layer_ = true;
    return end_command();
}

std::uint32_t CifReader::symbol_cell(double number) {
    const auto key = static_cast<long long>(number);
    const auto found = symbols_.find(key);
    if (found != symbols_.end()) return found->second;
    const auto index = static_cast<std::uint32_t>(lib_.cells.size());
    lib_.cells.emplace_back();
    symbols_.emplace(key, index);
    names_.emplace_back(index, "SYM" + std::to_string(key));
    return index;
}

bool CifReader::definition() {
    skip_blanks();
    const char what = peek();
    if (what != 'S' && what != 'F' && what != 'D') return fail("D not followed by S, F or D");
    ++pos_;
    std::vector<double> v;
    if (!integers(v)) return false;
    if (what == 'F') {
        // Tests for -1 alone, so that DF also closes a repeated definition, where symbol_ is -2.
        if (symbol_ == -1) return fail("DF outside a symbol");
        symbol_ = -1;
        scale_ = 1;
        // The layer doesn't carry over a symbol's border; DS clears it in the same way, and shapes
        // need a new L on either side.
        has_layer_ = false;
        return true;
    }
    if (what == 'D') {
        lib_.notes.count("CIF DD commands passed over (definitions are not deleted)");
        return true;
    }
    if (symbol_ != -1) return fail("DS inside a symbol");
    if (v.empty()) return fail("DS without a symbol number");
    double a = 1, b = 1;
    if (v.size() >= 3) {
        a = v[1];
        b = v[2];
    }
    if (a <= 0 || b <= 0) return fail("DS with a scale that is not above 0");
    // "DS 1 25 2" makes one file unit 12.5 centimicrons. With fewer than three numbers the scale
    // stays 1.
    scale_ = a / b;
    has_layer_ = false;
    const std::uint32_t index = symbol_cell(v[0]);
    if (lib_.cells[index].defined) {
        lib_.notes.count("CIF symbols defined again passed over");
        // The first definition stands. The repeated body is still parsed, so its errors are
        // reported, but its shapes and calls land in this scratch cell, emptied here of any
        // earlier repeat.
        discarded_ = LibCell();
        symbol_ = -2;
    } else {
        lib_.cells[index].defined = true;
        lib_.definition_order.push_back(index);
        symbol_ = static_cast<int>(index);
    }
    return true;
}

bool CifReader::call() {
    double number = 0;
    bool found = false;
    skip_blanks();
    if (!integer(number, found)) return false;
    if (!found || number < 0) return fail("C without a symbol number");
    Affine t;
    // Transformations are applied in the order written, each composed after those already in t, so
    // "R 0 1 T 10 0" turns about the origin before moving.
    for (;;) {
        skip_blanks();
        if (peek() == '(') {
            if (!skip_comment()) return false;
            continue;
        }
        const char op = peek();
        if (op == ';') break;
        ++pos_;
        Affine step;
        if (op == 'T' || op == 'R') {
            double x = 0, y = 0;
            bool fx = false, fy = false;
            if (!integer(x, fx) || !integer(y, fy)) return false;
            if (!fx || !fy) return fail(std::string(1, op) + " needs two numbers");
            if (op == 'T') {
                // Only translations are scaled; the numbers of R are a direction.
                step.tx = scaled(x);
                step.ty = scaled(y);
            } else {
                if (x == 0 && y == 0) return fail("R with the direction 0 0");
                // Directions along an axis keep their exact cosine and sine.
                const double r = std::hypot(x, y);
                const double cs = y == 0 ? (x > 0 ? 1 : -1) : x == 0 ? 0 : x / r;
                const double sn = x == 0 ? (y > 0 ? 1 : -1) : y == 0 ? 0 : y / r;
                step.a = cs;
                step.b = -sn;
                step.c = sn;
                step.d = cs;
            }
        } else if (op == 'M') {
            skip_blanks();
            const char axis = peek();
            if (axis != 'X' && axis != 'Y') return fail("M not followed by X or Y");
            ++pos_;
            if (axis == 'X')
                step.a = -1;
            else
                step.d = -1;
        } else {
            return fail(std::string("an unknown transformation '") + op + "' in C");
        }
        t = t.then(step);
    }
    ++pos_;
    LibRef ref;
    // The number may belong to a symbol not yet defined. The reference holds an index, which stays
    // valid as cells are added.
    ref.cell = symbol_cell(number);
    ref.origin = {t.tx, t.ty};
    // M X and M Y each flip the sign of the determinant and rotations keep it, so two mirrors
    // cancel out into a plain rotation.
    const double det = t.a * t.d - t.b * t.c;
    ref.mirror = det < 0;
    // The linear part is R(angle) after the mirror about x: its first column is the turned x
    // axis either way.
    const double cs = t.a, sn = t.c;
    // Axis directions give exact angles, which the test for plain calls in read() compares with 0.
    // M X alone has cs = -1 and sn = 0, so it becomes a mirror about x with an angle of 180. Other
    // directions come from atan2 and can be negative: R 1 -1 gives about -45.
    if (sn == 0)
        ref.angle = cs > 0 ? 0 : 180;
    else if (cs == 0)
        ref.angle = sn > 0 ? 90 : 270;
    else
        ref.angle = std::atan2(sn, cs) * 180 / pi;
    if (symbol_ == -1) {
        top_calls_.push_back(ref);
        return true;
    }
    cell().refs.push_back(ref);
    return true;
}

// The body is taken raw up to the first ';': parentheses in it start no comment, and lower-case
// letters, blanks elsewhere, are kept for names and texts.
bool CifReader::extension() {
    std::size_t start = pos_;
    while (!at_end() && is_digit(peek()))
        ++pos_;
    const std::string code(s_.substr(start, pos_ - start));
    std::size_t end = pos_;
    while (end < s_.size() && s_[end] != ';')
        ++end;
    if (end >= s_.size()) return fail("a user extension that does not end with ';'");
    std::string_view body = s_.substr(pos_, end - pos_);
    pos_ = end + 1;
    // The words of the body, split at blanks (here: any white space).
    std::vector<std::string> words;
    std::string w;
    for (char ch : body) {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == ',') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += ch;
        }
    }
    if (!w.empty()) words.push_back(w);
    // Accepts a word only if strtod uses it up entirely and the value is finite and within the
    // limit, so a layer name such as "5A" isn't taken for a number.
    auto number = [](const std::string& t, double& v) {
        if (t.empty() || t.size() > 24) return false;
        char* rest = nullptr;
        v = std::strtod(t.c_str(), &rest);
        return rest && *rest == '\0' && std::isfinite(v) && std::fabs(v) <= number_limit;
    };
    if (code == "9") {
        // Outside a symbol, or in a repeated definition, there is no cell to name and the command
        // has no effect.
        if (symbol_ >= 0 && !words.empty()) names_.emplace_back(symbol_, words[0]);
        return true;
    }
    if (code == "98") {
        double v = 0;
        if (!words.empty() && number(words[0], v))
            wire_ends_ = v == 0 ? PathEnds::flush : v == 1 ? PathEnds::round : PathEnds::extended;
        return true;
    }
    if (code == "94" || code == "95") {
        const std::size_t coordinates = code == "94" ? 2 : 4;
        double v[4] = {0, 0, 0, 0};
        if (words.size() < 1 + coordinates) {
            lib_.notes.count("CIF " + code + " texts without a position passed over");
            return true;
        }
        for (std::size_t i = 0; i < coordinates; ++i)
            if (!number(words[1 + i], v[i])) {
                lib_.notes.count("CIF " + code + " texts without a position passed over");
                return true;
            }
        double x = v[0], y = v[1];
        // 95 gives a width and height before the position; they must be numbers, but are not kept.
        if (code == "95") {
            x = v[2];
            y = v[3];
        }
        LibText text;
        text.string = words[0];
        const std::size_t rest = 1 + coordinates;
        std::string saved_layer = layer_name_;
        bool saved_has = has_layer_;
        double size = 0;
        if (words.size() > rest) {
            // The word after the position is a size if it is a number and the code is 94;
            // otherwise it names a layer, so a bare "5" means layer 5 after 95. The size is in
            // micrometres and isn't multiplied by the DS scale.
            if (number(words[rest], size) && code == "94") {
                text.size = size * 100;  // micrometres to centimicrons
            } else {
                layer_name_ = words[rest];
                has_layer_ = true;
            }
        }
        LibCell& c = cell();
        LibPath path;
        path.kind = LibPath::Kind::text;
        path.layer = current_layer();
        // A layer given with a text holds for that text alone, so the one chosen by L comes back
        // before the next shape.
        layer_name_ = saved_layer;
        has_layer_ = saved_has;
        path.first = static_cast<std::uint32_t>(c.points.size());
        path.count = 1;
        path.text = static_cast<std::uint32_t>(c.texts.size());
        c.points.push_back({scaled(x), scaled(y)});
        c.texts.push_back(std::move(text));
        c.paths.push_back(path);
        return true;
    }
    lib_.notes.count("CIF user extension " + code + " commands passed over");
    return true;
}

// Handles one command, comment or stray ';'. It consumes at least one character or fails, which is
// what ends the loop in read() on any input.
bool CifReader::command() {
    skip_blanks();
    if (at_end()) return fail("the file ends without E");
    const char c = peek();
    if (c == '(') return skip_comment();
    if (c == ';') {
        ++pos_;
        return true;
    }
    if (is_digit(c)) return extension();
    ++pos_;
    switch (c) {
        case 'P':
            return polygon();
        case 'B':
            return box();
        case 'R':
            return round_flash();
        case 'W':
            return wire();
        case 'L':
            return layer();
        case 'D':
            return definition();
        case 'C':
            return call();
        case 'E':
            // Since E is refused while a symbol is open, symbol_ is -1 when read() places the
            // held-back calls, and cell() then means CIFTOP.
            if (symbol_ != -1) return fail("E inside a symbol");
            ended_ = true;
            return true;
        default:
            return fail(std::string("an unknown command '") + c + "'");
    }
}

// Expects an empty library: names are assigned to all its cells by index, so cells already there
// would lose theirs.
bool CifReader::read(std::string& message) {
    lib_.metres_per_db = 1e-8;
    lib_.user_per_db = 0.01;
    while (!ended_ && !failed_)
        command();
    if (!failed_) {
        // Top-level calls that move, turn or repeat their symbol need a cell of their own.
        std::map<std::uint32_t, int> times;
        for (const LibRef& r : top_calls_)
            ++times[r.cell];
        // A call is plain if it neither moves, turns nor mirrors and its symbol is called once. If
        // all are plain and there is no loose geometry, the calls are dropped and the symbols stay
        // top cells by themselves.
        bool plain = true;
        for (const LibRef& r : top_calls_)
            plain = plain && r.origin.x == 0 && r.origin.y == 0 && !r.mirror && r.angle == 0 &&
                    times[r.cell] == 1;
        // Once CIFTOP is needed, it takes the plain calls as well, so that the whole drawing hangs
        // below one cell.
        if (top_ >= 0 || !plain)
            for (const LibRef& r : top_calls_)
                cell().refs.push_back(r);
        // Names: "9 NAME" where given (the last one of a symbol wins), else SYM<n>.
        std::vector<std::string> names(lib_.cells.size());
        for (const auto& [cell, name] : names_)
            names[cell] = name;
        lib_.cell_by_name.clear();
        for (std::size_t i = 0; i < lib_.cells.size(); ++i) {
            lib_.cells[i].name = names[i];
            lib_.cell_by_name.emplace(names[i], static_cast<std::uint32_t>(i));
        }
    }
    message = message_;
    return !failed_;
}

}  // namespace

bool read_cif(std::string_view text, Library& library, std::string& message) {
    CifReader reader(text, library);
    return reader.read(message);
}

}  // namespace zota::xfr
