#pragma once

#include "data/reportdata.h"

namespace sorelta::render {

// A made-up person with a few rows in every section, for showing what a
// template looks like when no real person is at hand (the design page's
// previews). Read once from the resources; the columns are those of the
// real report datasets, so a template reads it as it reads the database.
const data::ReportData& samplePerson();

} // namespace sorelta::render
