// zotacir: the SPICE circuit file compiler.
#include "extract/program.h"

int main(int argc, char** argv) {
    return zota::extract::zotacir_main(argc, argv);
}
