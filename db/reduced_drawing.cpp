#include "db/reduced_drawing.h"

#include "db/atomic_file.h"
#include "db/named_file.h"

namespace zota {

StartupStatus read_reduced_drawing(ReducedForm& form, CellDirectory& directory,
                                   ConstantsScale& scale, ScaleReader reader) {
    if (!read_form_reduced(form)) return StartupStatus::form_missing;
    // A drawing folder: what an earlier run left half done is completed or cleared first.
    recover_folder();
    if (!read_directory_reduced(directory)) return StartupStatus::cells_missing;
    const int constants = read_constants_scale(scale, reader);
    if (constants == 0) return StartupStatus::constants_missing;
    if (constants < 0) return StartupStatus::constants_bad;
    return StartupStatus::ok;
}

const char* startup_message(StartupStatus status) {
    struct Message {
        StartupStatus status;
        const char* text;
    };
    static constexpr Message messages[] = {
        {StartupStatus::form_missing, "FORM.DBD is Missing!"},
        {StartupStatus::cells_missing, "CELLS5.DBD is Missing!"},
        {StartupStatus::constants_missing, "CONSTS5.DBD is Missing!"},
        {StartupStatus::constants_bad, "CONSTS5.DBD is Incorrect!"},
    };
    for (const Message& m : messages)
        if (m.status == status) return m.text;
    return "";
}

std::string startup_failure_text(StartupStatus status) {
    std::string text = startup_message(status);
    const std::string& problem = last_named_file_problem();
    if (!problem.empty()) text += "\n" + problem;
    return text;
}

}  // namespace zota
