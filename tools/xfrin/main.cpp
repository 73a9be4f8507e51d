// xfrin: reads GDSII or CIF into the drawing folder.
#include "tools/xfrin/xfrin.h"

int main(int argc, char** argv) {
    return zota::xfr::xfrin_main(argc, argv);
}
