// zotadrc: the layer logic design rule checker.
#include "drc/program.h"

int main(int argc, char** argv) {
    return zota::drc::zotadrc_main(argc, argv);
}
