#pragma once

#include "data/reportdata.h"
#include "render/displaylist.h"
#include "render/model.h"

namespace sorelta::render {

// Lays a template out on sheets for the rows `data` serves and returns
// the display list. Works on copies of the designed bands: the template is
// not changed. Never paints.
DisplayList layoutTemplate(const Template& tmpl, const data::ReportData& data);

} // namespace sorelta::render
