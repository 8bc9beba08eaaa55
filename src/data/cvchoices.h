#pragma once

namespace sorelta::data {

// The CV choices of the design page, shared by the page that offers them
// and the renderer that follows them.

// How levels are drawn: the "Grafik görünümü" list. Other: text typed into
// the list; the level objects are then left as they are.
enum class GraphStyle { Circles = 0, Lines = 1, Text = 2, Other = -1 };
// The level pictures' files: the list beside it.
enum class ImageFormat { Png, Svg };
enum class OutputFormat { Pdf, Docx };

} // namespace sorelta::data
