/*
 * Runs the viewer from the command line words to the exit status. The words give a help file and a
 * starting place, and a loop then moves between the category menu, a topic menu and a topic, with
 * each screen setting the next place or ending the loop. Both kinds of menu share one routine for
 * drawing, keys and mouse. The selected category outlives its menu, so going back finds it again.
 * Failures to open the file are explained on the screen and wait for a key before leaving.
 */
#include "help/viewer.h"

#include "help/arguments.h"
#include "help/help_file.h"
#include "help/menu_layout.h"
#include "help/screen_parts.h"
#include "help/texts.h"
#include "help/topic_view.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/named_files.h"

namespace zota::help {

namespace {

using console::attr;

constexpr std::uint8_t plain_colour = attr(7, 0);
constexpr std::uint8_t title_colour = attr(15, 6);
constexpr std::uint8_t backdrop_colour = attr(7, 8);
constexpr std::uint8_t menu_title_colour = attr(10, 8);
constexpr std::uint8_t upper_title_colour = attr(2, 8);
constexpr std::uint8_t panel_colour = attr(0, 7);
constexpr std::uint8_t selected_colour = attr(4, 7);
constexpr std::uint8_t dark_edge_colour = attr(8, 7);
constexpr std::uint8_t light_edge_colour = attr(15, 7);
constexpr std::uint8_t shadow_colour = attr(8, 0);
constexpr std::uint8_t bar_colour = attr(14, 1);
constexpr int bar_row = 25;
// These columns must match the hint text drawn in draw_menu and agree with the Quit and Back
// fields of the topic view, so the fields stay in place from screen to screen.
constexpr int quit_first = 65, quit_last = 70;
constexpr int back_first = 72, back_last = 77;

void teletype(const std::string& text) {
    console::print(text);
}

void clear_screen() {
    // The window is widened to the full screen first, since clearing works on the current window.
    console::set_window(1, 1, console::columns, console::rows);
    console::set_colour(plain_colour);
    console::clear_window();
}

void wait_any_key() {
    read_viewer_key();
}

// `leave` is ESC in the category menu and `back` is ESC in a topic menu; `quit` is the Quit field
// in either.
enum class MenuExit { chosen, leave, back, quit };

struct Menu {
    std::vector<std::string> names;
    std::string title;  // " Name Topics " of a topic menu, or " Help Categories "
    bool topic_menu = false;
};

// Gives 0 for an empty list, which the layout accepts.
int longest_name(const std::vector<std::string>& names) {
    std::size_t longest = 0;
    for (const std::string& name : names)
        longest = name.size() > longest ? name.size() : longest;
    return static_cast<int>(longest);
}

void draw_entry(const Menu& menu, const MenuLayout& layout, int k, bool selected) {
    std::string text = " " + menu.names[static_cast<std::size_t>(k)];
    // One cell more than the longest name, for the leading blank. The highlight thus covers the
    // same cells that entry_at() takes as the entry.
    text.resize(static_cast<std::size_t>(layout.longest) + 1, ' ');
    put_text_clipped(layout.entry_column(k), layout.entry_row(k), text,
                     selected ? selected_colour : panel_colour);
}

void put_centred(int left, int right, int row, const std::string& text, std::uint8_t colour) {
    const int width = right - left + 1;
    // In a panel from column 22 to 59, a title of 17 characters starts at 22 + (38 - 17) / 2 = 32.
    // A text wider than the panel spreads out on both sides and is clipped at the screen's edge.
    put_text_clipped(left + (width - static_cast<int>(text.size())) / 2, row, text, colour);
}

// Paints from back to front: backdrop, titles, panel, edges, shadow, entries. Later steps
// overwrite earlier ones, so the order must be kept. A selection of -1 highlights nothing.
void draw_menu(const Menu& menu, const MenuLayout& layout, int selection) {
    fill_row(1, ' ', title_colour);
    put_centred(1, console::columns, 1, viewer_title, title_colour);
    for (int row = 2; row <= 24; ++row)
        fill_row(row, shade_character, backdrop_colour);

    const int left = layout.frame_left(), right = layout.frame_right();
    const int top = layout.frame_top(), bottom = layout.frame_bottom();
    put_centred(left, right, top - 1, menu.title, menu_title_colour);
    // layout_menu keeps the first entry of a topic menu at row 8 or lower, so this title is at row
    // 4 or lower, clear of the title in row 1.
    if (menu.topic_menu) put_centred(left, right, top - 3, categories_title, upper_title_colour);

    for (int row = top + 1; row < bottom; ++row)
        for (int column = left + 1; column < right; ++column)
            put_clipped(column, row, ' ', panel_colour);
    // Lit from the top left: the top and left edges dark, the bottom and right edges white.
    for (int column = left; column <= right; ++column) {
        put_clipped(column, top, 0xC4, dark_edge_colour);
        put_clipped(column, bottom, 0xC4, light_edge_colour);
    }
    for (int row = top + 1; row < bottom; ++row) {
        put_clipped(left, row, 0xB3, dark_edge_colour);
        put_clipped(right, row, 0xB3, light_edge_colour);
    }
    // The corners come after the edges because the horizontal lines above run through their cells.
    put_clipped(left, top, 0xDA, dark_edge_colour);
    put_clipped(right, top, 0xBF, dark_edge_colour);
    put_clipped(left, bottom, 0xC0, light_edge_colour);
    put_clipped(right, bottom, 0xD9, light_edge_colour);
    // The shadow starts one row below the top and one column right of the left edge, which makes
    // the panel seem to stand off the backdrop.
    for (int row = top + 1; row <= bottom + 1; ++row)
        put_clipped(right + 1, row, shade_character, shadow_colour);
    for (int column = left + 1; column <= right + 1; ++column)
        put_clipped(column, bottom + 1, shade_character, shadow_colour);

    for (int k = 0; k < layout.count; ++k)
        draw_entry(menu, layout, k, k == selection);

    fill_row(bar_row, ' ', bar_colour);
    const std::string hint = std::string("    Click Mouse on Topic ... or Press ") +
                             "\x18 \x19 \x1B \x1A " + "ENTER and ESC" + "    " + "\xB3 Quit \xB3";
    put_text_clipped(1, bar_row, hint, bar_colour);
    if (menu.topic_menu) put_text_clipped(73, bar_row, "Back \xB3", bar_colour);
}

// Shows a menu and waits for a choice. `selection` is the entry chosen (or last selected).
MenuExit run_menu(const Menu& menu, int& selection, bool mouse) {
    const MenuLayout layout =
        layout_menu(static_cast<int>(menu.names.size()), longest_name(menu.names), menu.topic_menu);
    // A menu too large to draw acts as if ESC had been pressed: a topic menu falls back to the
    // categories, and the category menu ends the viewer.
    if (!layout.shown) return menu.topic_menu ? MenuExit::back : MenuExit::leave;
    const int count = layout.count;
    // The caller's selection may not fit this menu, and it is used as an index below.
    if (selection < 0 || selection >= count) selection = 0;
    draw_menu(menu, layout, count > 0 ? selection : -1);
    // Presses from before the menu was up (the click that opened it) do not choose in it; a
    // button still held from then must be let go first.
    if (mouse) forget_mouse_presses();
    console::pause_ticks(5);
    if (mouse) wait_for_mouse_release();

    // Wraps at the ends of the list, not within a column or row. With 30 entries in 10 rows, Right
    // from entry 25 asks for 35 and lands on 0, and Left from entry 3 asks for -7 and lands on 29.
    auto move_to = [&](int next) {
        if (count == 0) return;
        if (next >= count) next = 0;
        if (next < 0) next = count - 1;
        // The old entry is drawn first, so that in a menu of one name, where both are the same
        // entry, the highlight wins.
        draw_entry(menu, layout, selection, false);
        selection = next;
        draw_entry(menu, layout, selection, true);
    };
    // Moves of the selection: by one entry, or by one column of r entries.
    struct KeyMove {
        int key;
        int rows_per_step;  // 0: one entry
        int direction;
    };
    static constexpr KeyMove key_moves[] = {
        {keys::extended(keys::up), 0, -1},
        {keys::extended(keys::down), 0, 1},
        {keys::extended(keys::left), 1, -1},
        {keys::extended(keys::right), 1, 1},
    };
    for (;;) {
        const int key = mouse ? poll_viewer_key() : read_viewer_key();
        if (key != 0) {
            for (const KeyMove& m : key_moves)
                if (m.key == key)
                    move_to(selection + m.direction * (m.rows_per_step ? layout.rows : 1));
            // An empty menu is still shown but has nothing to choose, so Enter is ignored there.
            if (key == keys::enter && count > 0) return MenuExit::chosen;
            if (key == keys::escape) return menu.topic_menu ? MenuExit::back : MenuExit::leave;
            continue;
        }
        int column = 0, row = 0;
        // This takes new presses, not a held button, so one click chooses once.
        if (!mouse_pressed(column, row)) {
            console::pause_ticks(1);
            continue;
        }
        if (row == bar_row && column >= quit_first && column <= quit_last) return MenuExit::quit;
        if (menu.topic_menu && row == bar_row && column >= back_first && column <= back_last)
            return MenuExit::back;
        const int k = layout.entry_at(column, row);
        // A name of one character or none does not answer the mouse, though Enter can still choose
        // it.
        if (k >= 0 && menu.names[static_cast<std::size_t>(k)].size() > 1) {
            // Moves the highlight and sets the caller's selection, which is how the choice is
            // returned.
            move_to(k);
            return MenuExit::chosen;
        }
    }
}

void show_usage() {
    teletype(usage_text);
    teletype(press_to_continue);
    wait_any_key();
    clear_screen();
    teletype(file_rules_text());
    teletype(press_to_exit);
    wait_any_key();
}

// The viewer's places: the category menu, one primary's topic menu, one topic.
struct Place {
    StartScreen screen = StartScreen::category_menu;
    int primary = 0;
    // A place with secondary 0 names no topic yet, and the topic menu then starts on its first
    // entry.
    int secondary = 0;
};

class Viewer {
  public:
    // Both references point into the caller's file, which must outlive the viewer.
    Viewer(HelpFile& file, bool mouse) : file_(file), index_(file.index()), mouse_(mouse) {}

    // The place is passed by value and serves as the loop's state: each screen reads it and
    // overwrites it with the next one.
    void run(Place place) {
        for (;;) {
            switch (place.screen) {
                case StartScreen::category_menu:
                    if (!category_menu(place)) return;
                    break;
                case StartScreen::topic_menu:
                    if (!topic_menu(place)) return;
                    break;
                case StartScreen::topic:
                    if (!topic(place)) return;
                    break;
            }
        }
    }

  private:
    // Each returns false when the viewer ends, else sets the next place.
    bool category_menu(Place& place) {
        Menu menu;
        menu.title = categories_title;
        for (const PrimaryTopic& p : index_.primary_topics)
            menu.names.push_back(p.name);
        if (run_menu(menu, category_selection_, mouse_) != MenuExit::chosen) return false;
        // Menu entries count from 0 and primaries from 1.
        place = open_primary(category_selection_ + 1);
        return true;
    }

    bool topic_menu(Place& place) {
        const int p = place.primary;
        // A starting place can ask for the menu of a primary with a single topic; that topic is
        // then opened directly.
        if (index_.topics_under(p) == 1) {
            place = open_primary(p);
            return true;
        }
        Menu menu;
        menu.topic_menu = true;
        menu.title = " " + index_.primary(p).name + " Topics ";
        for (int s = index_.first_of(p); s <= index_.last_of(p); ++s)
            menu.names.push_back(index_.secondary(s).name);
        // Turns the topic's number in the file into an entry of this menu: with a first topic of
        // 8, topic 10 is entry 2. The choice below adds the first number back.
        int selection =
            place.secondary >= index_.first_of(p) ? place.secondary - index_.first_of(p) : 0;
        switch (run_menu(menu, selection, mouse_)) {
            case MenuExit::chosen:
                place = Place{StartScreen::topic, p, index_.first_of(p) + selection};
                return true;
            case MenuExit::quit:
                return false;
            // Covers ESC, the Back field and a menu too large to show.
            default:
                place = Place{StartScreen::category_menu, 0, 0};
                return true;
        }
    }

    bool topic(Place& place) {
        int s = place.secondary;
        const TopicExit exit = show_topic(file_, s, mouse_);
        if (exit == TopicExit::quit) return false;
        // "+" and "-" may have led into another primary, so it is looked up from the last topic
        // shown, not taken from the old place. The category menu will then open on it.
        const int p = index_.primary_of(s);
        category_selection_ = p - 1;
        // Back goes to the topic's menu; a primary of one topic has none.
        if (index_.topics_under(p) == 1)
            place = Place{StartScreen::category_menu, 0, 0};
        else
            place = Place{StartScreen::topic_menu, p, s};
        return true;
    }

    // Choosing a primary: its topic menu, or its only topic at once.
    Place open_primary(int p) const {
        if (index_.topics_under(p) == 1) return Place{StartScreen::topic, p, index_.first_of(p)};
        return Place{StartScreen::topic_menu, p, 0};
    }

    HelpFile& file_;
    const HelpIndex& index_;
    bool mouse_;
    int category_selection_ = 0;
};

}  // namespace

int run_viewer(const std::vector<std::string>& words) {
    if (!console::console_is_open()) return viewer_no_console;
    console::show_cursor(false);
    clear_screen();
    console::set_end_of_script_keys({keys::escape});

    const Arguments arguments = parse_arguments(words);
    int status = viewer_done;
    if (arguments.usage) {
        show_usage();
    } else {
        // With no mouse, the screens wait in the key read instead of polling.
        const bool mouse = console::mouse_reset();
        if (mouse) {
            // In cells of 8 units this is column 41, row 13, near the middle of the screen.
            console::move_mouse(320, 96);
            console::show_mouse(true);
        }
        HelpFile file;
        const HelpOpen opened = file.open(arguments.file);
        if (opened != HelpOpen::ok) {
            if (mouse) console::show_mouse(false);
            clear_screen();
            teletype(opened == HelpOpen::not_found ? no_file_message : wrong_format_message);
            // Adds the reason the file layer gives, when there is one, between the message and the
            // help text.
            if (!sys::last_named_file_problem().empty())
                teletype("\n" + sys::last_named_file_problem());
            // A missing file calls for the command line rules, a wrong format for the file rules.
            // The std::string gives both branches the same type.
            teletype(opened == HelpOpen::not_found ? std::string(usage_text) : file_rules_text());
            teletype(press_to_exit);
            wait_any_key();
            status = viewer_file_failed;
        } else {
            // The topic words are matched against the index here, so the viewer may open on a menu
            // or directly on a topic.
            const StartPoint start = find_start(file.index(), arguments.topics);
            Viewer viewer(file, mouse);
            viewer.run(Place{start.screen, start.primary, start.secondary});
            if (mouse) console::show_mouse(false);
        }
    }
    // The usage, failure and normal paths meet here, so the screen is cleared and the cursor
    // turned back on for each of them.
    clear_screen();
    console::show_cursor(true);
    return status;
}

}  // namespace zota::help
