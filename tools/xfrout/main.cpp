// xfrout: writes cells of the drawing folder as GDSII or CIF.
#include "tools/xfrout/xfrout.h"

int main(int argc, char** argv) {
    return zota::xfr::xfrout_main(argc, argv);
}
