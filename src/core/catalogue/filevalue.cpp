/*
 * Chooses the value stored for a saved table: the bare name if EntryPath turns it back into
 * exactly the same path, otherwise what RelativeToProgram gives.
 */
#include "catalogue/filevalue.h"

#include "catalogue/catalogue.h"
#include "text/paths.h"

namespace tabulari {

Text CatalogueFileValue(const Text& path, StorageMethod method, const Text& programFolder,
                        const Text& programPath)
{
    if (FolderOf(path) == programFolder) {
        const Text bareName = FileNameOf(path, false);
        if (EntryPath(bareName, method, programFolder) == path)
            return bareName;
    }
    return RelativeToProgram(path, programPath);
}

} // namespace tabulari
