#pragma once

#include <QString>

// Writes a new datacv.db at `path` holding `people` people with
// `rowsPerSection` rows in each of the twelve sections.
void generateDatabase(const QString& path, int people, int rowsPerSection);
