// A catalogue file read (catalogue_form.h), before any screen or device is
// touched.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "apps/catalogue_file/loaded_catalogue.h"

namespace catalogue_file {

// Far more than 255 entries with comments take: anything larger is not a
// catalogue (a device, a disk image).
constexpr size_t kMaxFileSize = 1 << 20;

// `file` as the host opened it for reading, closed here; null when it could
// not be opened, errno saying why. `shown` is the name errors give. False
// with `error`, one line, when the file cannot be read or is not a
// catalogue.
bool LoadCatalogueFile(std::FILE* file, std::string_view shown, LoadedCatalogue& out,
                       std::string& error);

}  // namespace catalogue_file
