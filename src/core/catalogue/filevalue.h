// The catalogue's file value for a table saved under a new name.
#pragma once

#include "storage/storagemethod.h"
#include "text/text.h"

namespace tabulari {

// A file in the program folder is stored by its bare name, as new databases are, when that name leads back
// to it (its extension is the method's own); any other file by its path relative to the program (".\",
// "..\") or, on another drive, by its full path.
Text CatalogueFileValue(const Text& path, StorageMethod method, const Text& programFolder,
                        const Text& programPath);

} // namespace tabulari
