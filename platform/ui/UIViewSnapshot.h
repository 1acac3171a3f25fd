// A picture of a view as it shows now: the view and its visible subviews
// drawn into an image of the view's size (the platform's view snapshot, as
// a screenshot of a screen is made).
//
// Views are drawn as this toolkit knows them: background colours, borders
// and corner radii of their layers, image views' images, labels' texts and
// buttons' images and titles; a view type the toolkit does not draw (a map
// has no tiles) shows its background.
#pragma once

#include <memory>

class UIImage;
class UIView;

namespace UIViewSnapshot {
// The view at the scale (points to pixels); nothing for a view without a
// size.
std::shared_ptr<UIImage> imageOfView(const std::shared_ptr<UIView>& view, double scale = 1.0);
}  // namespace UIViewSnapshot
