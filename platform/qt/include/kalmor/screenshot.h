// Documentation screenshots: a window's contents under a plain title bar
// with its caption, as an offscreen grab has no window frame.
#pragma once

#include <string>

class QWidget;

namespace plat {

bool saveFramedShot(QWidget& w, const std::string& file);

} // namespace plat
