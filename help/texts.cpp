/*
 * Holds the wording of the viewer's screens as constants, apart from the file rules, which are
 * joined from a list when asked for. Texts meant for teletype output begin with line breaks that
 * set them off from what was printed before, so they can be printed one after another. The titles
 * and printer messages have no line breaks, because they are written cell by cell at fixed places.
 */
#include "help/texts.h"

namespace zota::help {

const char* const usage_text =
    "\n\n  ZHI.EXE accepts a DOS command line as follows:"
    "\n\n      zhi [disk\\path\\filename] [topic1 or topic2] [topic2]"
    "\n\n  [disk\\path\\filename] is the full name of the help text file to read."
    "\n  The filename must contain the extension \".HLP\" or the argument will be"
    "\n  considered as a topic argument. Leaving this argument out causes a default"
    "\n  to \\zota4\\zhi.hlp."
    "\n\n  The [topic1 or topic2] argument is the topic for the first search. This"
    "\n  may be a primary topic or a secondary topic. If the topic is more than one"
    "\n  word enclose it in double quotes (\"\") as DOS requires."
    "\n\n  The [topic2] argument is the subtopic of topic1. This is only necessary"
    "\n  if topic2 appears as a subtopic of topic1 in more than one place in the"
    "\n  help text file."
    "\n\n  All arguments may be upper or lower case.";

std::string file_rules_text() {
    static const char* const rules[] = {
        "All lines end with CRLF (0D0A hex)",
        "The first line must be \"\xF0\xF0\" (F0F0 hex)",
        "The remaining lines consist of topic headers and text.",
        "Primary topics may begin with any character except a space character.",
        "Secondary topics begin with a single space character.",
        "Two or more spaces at the beginning of a line indicate a text line.",
        "Blank lines contain only CR-LF characters.",
    };
    std::string text = "\n\n  Help Text Files are ASCII files that conform to the following rules:";
    // The std::string is needed because two character pointers cannot be added. The blank after
    // \xF9 also ends the hex escape, which would otherwise take in any hex digit that followed.
    for (const char* rule : rules)
        text += std::string("\n\n    \xF9 ") + rule;
    return text;
}

const char* const press_to_continue = "\n\n\nPress any Key to Continue ...";
const char* const press_to_exit = "\n\n\nPress any Key to Exit ...";
const char* const no_file_message = "\nNo Help Text File was Found!";
const char* const wrong_format_message = "\nThe Help Text File is NOT in the Right Format!";

const char* const viewer_title = "*** ZOTA Help and Information  Version 5.0 ***";
// The blanks at both ends keep the shaded backdrop off the words. This is the title of the
// category menu and also the upper title of a topic menu.
const char* const categories_title = " Help Categories ";
// Padded to the width of the line below it, so that the two messages cover an even block of cells.
const char* const printer_not_ready = "  The Printer is not Ready ...                ";
const char* const printer_continue = "  Press any key to Continue or ESC to Cancel  ";

}  // namespace zota::help
