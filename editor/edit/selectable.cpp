/*
 * Tests whether a layer is in both layer sets in force.
 */
#include "editor/edit/selectable.h"

#include "editor/shell/editor.h"

namespace zota::editor {

bool selectable_layer(const Editor& e, int layer) {
    return e.view_layers.has(layer) && e.open_layers.has(layer);
}

}  // namespace zota::editor
