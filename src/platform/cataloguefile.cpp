#include "platform/cataloguefile.h"

#include <QDateTime>

#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"

namespace tabulari {
namespace {

// Tabulari.unreadable-20240131-235959.txt beside the catalogue; a number is added while the name is taken.
Text SetAsideName(const Text& programFolder)
{
    const Text stamp = FromQString(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss"));
    const Text stem = programFolder + "/Tabulari.unreadable-" + stamp;
    Text path = stem + ".txt";
    for (int n = 2; FileFound(path); ++n)
        path = stem + "-" + std::to_string(n) + ".txt";
    return path;
}

} // namespace

Text CataloguePathIn(const Text& programFolder)
{
    return programFolder + "/Tabulari.txt";
}

CatalogueLoad LoadCatalogue(Catalogue& catalogue, const Text& programFolder)
{
    catalogue.CataloguePath = CataloguePathIn(programFolder);
    catalogue.CatalogueLines.clear();
    catalogue.SetAsidePath.clear();
    if (!FileFound(catalogue.CataloguePath)) {
        if (!SaveLines(catalogue.CatalogueLines, catalogue.CataloguePath))
            return CatalogueLoad::NotCreated;
    }
    if (LoadLines(catalogue.CatalogueLines, catalogue.CataloguePath))
        return CatalogueLoad::Read;
    catalogue.CatalogueLines.clear();
    if (!FileFound(catalogue.CataloguePath))
        return CatalogueLoad::NotCreated;
    catalogue.SetAsidePath = SetAsideName(programFolder);
    return CatalogueLoad::Unreadable;
}

Outcome ReadCatalogue(Catalogue& catalogue, const Text& programFolder)
{
    catalogue.CataloguePath = CataloguePathIn(programFolder);
    catalogue.CatalogueLines.clear();
    if (!FileFound(catalogue.CataloguePath))
        return Outcome::Done();
    return LoadLines(catalogue.CatalogueLines, catalogue.CataloguePath);
}

Outcome SaveCatalogue(Catalogue& catalogue)
{
    if (!catalogue.SetAsidePath.empty() && FileFound(catalogue.CataloguePath)) {
        if (FileFound(catalogue.SetAsidePath))
            return Outcome::Failed("cannot be set aside: " + catalogue.SetAsidePath + " is there already");
        if (!RenameFile(catalogue.CataloguePath, catalogue.SetAsidePath))
            return Outcome::Failed("cannot be set aside as " + catalogue.SetAsidePath);
    }
    catalogue.SetAsidePath.clear();
    return SaveLines(catalogue.CatalogueLines, catalogue.CataloguePath);
}

} // namespace tabulari
