// zotahcpy: the hardcopy program of the editor and the checker.
#include "tools/zotahcpy/hardcopy_program.h"

int main(int argc, char** argv) {
    return zota::hcpy::zotahcpy_main(argc, argv);
}
