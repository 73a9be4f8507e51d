#pragma once
// Keys as the editor's loops read them from the pixel screen: one number per key, plain keys
// as their character code 1..255 and extended keys as zota::keys::extended(scan code).
namespace zota::editor {

// Blocks for the next key.
int read_key_code();
// The next key when one waits, else 0; never blocks.
int poll_key_code();
// Keeps a key that a loop looking only for Esc read while it ran (a drawing): the next
// read_key_code or poll_key_code gives it, so keys typed during a drawing are not lost. At most
// 16 are kept; more are dropped.
void keep_typed_ahead(int key);
// One step of a polling loop that found nothing to do: lets a real clock pass a little so
// that waiting does not spin, and keeps the window shown. In headless runs it only looks at
// the clock, which moves the virtual clock on.
void idle_step();

}  // namespace zota::editor
