#pragma once
// The extractor program: start-up checks, the setup screen and its runs, help, and the
// batch form. main.cpp only hands its arguments over.
namespace zota::extract {

// zotacir                          the setup screen (a script may drive it: --script FILE)
// zotacir --batch [FIELD=VALUE...]  one run without a screen (see batch.h)
// Returns the exit status.
int zotacir_main(int argc, char** argv);

}  // namespace zota::extract
