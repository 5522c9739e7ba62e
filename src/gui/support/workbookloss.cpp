/*
 * Turns the counts in a table reading into Russian messages for the user. One function only builds
 * the refusal text and leaves showing it to the caller, while the other shows its question itself
 * and returns the answer.
 */
#include "support/workbookloss.h"

#include <string>

#include "text/cp1251.h"
#include "support/dialogs.h"
#include "text/format.h"

namespace tabulari {

Text SheetTooLargeText(const Text& file, const TableReading& reading)
{
    return FormatText(FromUtf8("Лист в файле \"%s\" слишком велик (строк: %s, столбцов: %s), чтобы прочитать "
                               "его целиком."),
                      {file, std::to_string(reading.rows), std::to_string(reading.columns)});
}

bool AcceptLoss(const Text& file, const TableReading& reading)
{
    if (!reading.Lossy())
        return true;
    Text lost;
    // Each clause brings its own leading line break and closing semicolon, so either can stand
    // alone or follow the other.
    if (reading.OtherSheets() > 0)
        lost += FormatText(FromUtf8("%sдругих листов: %s;"), {"\r", std::to_string(reading.OtherSheets())});
    if (reading.replaced > 0)
        lost += FormatText(FromUtf8("%sсимволов, которых нет в кодировке Windows-1251 (они прочитаны как "
                                    "\"?\"): %s;"),
                           {"\r", std::to_string(reading.replaced)});
    // Ends the list as a sentence: with two other sheets and no replaced characters, "других
    // листов: 2;" becomes "других листов: 2."
    lost.back() = '.';
    const Text question =
        FromUtf8("Файл \"%s\" будет перезаписан при первом изменении базы данных, и в нем не "
                 "останется:%s%sПродолжить?");
    return MessageDialog("", FormatText(question, {file, lost, "\r"}), FromUtf8("Да"), FromUtf8("Нет"), "",
                         kQuestionKind) == kFirstButton;
}

} // namespace tabulari
