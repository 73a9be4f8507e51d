// zota, the layout editor: zota [cell name]
#include "editor/shell/startup.h"

int main(int argc, char** argv) {
    return zota::editor::run_editor(argc, argv);
}
