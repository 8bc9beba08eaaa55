#pragma once

namespace sorelta::data {
class DataModule;
}

namespace sorelta::app {

// Stores the sample person (the one the design page's previews use
// without a real person) as an ordinary person with its section rows, and
// leaves it current. The user can change or delete it like any other.
void addSamplePersonTo(data::DataModule& dm);

} // namespace sorelta::app
