#pragma once
// Changing many objects of the active cell in place ("Rot", "Flp", "OvSz", "pSiz"): all of
// them are erased before any is changed and shown again, so that no old place erased late
// cuts into an object already shown at its new place (a box flipped onto the place of another
// flipped box, a grown box over its neighbour's old edge).
#include <vector>

namespace zota::editor {

struct Editor;

struct ReshapedObjects {
    std::vector<int> boxes;
    std::vector<int> paths;
};

// The selection as these commands take it, added to the lists in record order: boxes wholly
// selected (all four edge bits) or with any edge bit; paths with `selected` that are texts,
// that are not, or all of them. Selected instances are the instance walk's (its rotate and
// flip modes erase them all before changing any).
enum class BoxChoice : unsigned char { whole, any_edge };
enum class PathChoice : unsigned char { texts, non_texts, all };
void add_selected_boxes(Editor& e, ReshapedObjects& objects, BoxChoice choice);
void add_selected_paths(Editor& e, ReshapedObjects& objects, PathChoice choice);

// Erases, or shows again, every object listed with its marks.
void erase_objects(Editor& e, const ReshapedObjects& objects);
void show_objects(Editor& e, const ReshapedObjects& objects);

}  // namespace zota::editor
