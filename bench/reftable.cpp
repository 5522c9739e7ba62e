// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/reftable.h"

#include <array>
#include <cstdio>
#include <vector>

#include "core/storage/xmlsheet.h"
#include "core/text/cp1251.h"

namespace tabulari {

namespace {

// SplitMix64: tiny, and the same sequence on every platform (std:: distributions are not).
class Random
{
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // The state moves on by a fixed odd step, and the shifts and multiplications scramble a copy
    // of it. Unsigned arithmetic makes the overflow well defined. Each call uses up one number, so
    // an added or removed draw shifts everything generated after it.
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must be positive, since 0 would divide by zero.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
    // Percent(3) is true for the draws 0, 1 and 2 out of 0 to 99.
    bool Percent(int percent) { return Below(100) < percent; }
    // Returns a reference into the list, which must not be empty and must outlive the result.
    template <typename List> const auto& Pick(const List& list) { return list[Below(int(list.size()))]; }

private:
    std::uint64_t state_;
};

// A Russian word and the Latin spelling used for e-mail addresses.
struct Word {
    // Held in the program's one-byte encoding, Windows-1251, after conversion from the UTF-8
    // source.
    Text cyrillic;
    Text latin;
};

// Only the Cyrillic half is converted; the Latin half is plain ASCII, the same bytes in both
// encodings.
std::vector<Word> Words(std::initializer_list<std::pair<const char*, const char*>> utf8)
{
    std::vector<Word> words;
    for (const auto& [cyrillic, latin] : utf8)
        words.push_back({FromUtf8(cyrillic), latin});
    return words;
}

TextList Texts(std::initializer_list<const char*> utf8)
{
    TextList texts;
    for (const char* text : utf8)
        texts.push_back(FromUtf8(text));
    return texts;
}

// Pick turns a random number into a position, so adding, removing or moving an entry changes the
// generated rows. Change kGeneratorVersion in reffiles.cpp with it, or sets already on disk pass
// as complete with the old contents.
struct Vocabulary {
    // Male forms; the female form adds "а".
    std::vector<Word> surnames = Words({
        {"Иванов", "ivanov"},           {"Петров", "petrov"},
        {"Сидоров", "sidorov"},         {"Смирнов", "smirnov"},
        {"Кузнецов", "kuznetsov"},      {"Попов", "popov"},
        {"Васильев", "vasiliev"},       {"Соколов", "sokolov"},
        {"Михайлов", "mikhailov"},      {"Новиков", "novikov"},
        {"Фёдоров", "fedorov"},         {"Морозов", "morozov"},
        {"Волков", "volkov"},           {"Алексеев", "alekseev"},
        {"Лебедев", "lebedev"},         {"Семёнов", "semenov"},
        {"Егоров", "egorov"},           {"Павлов", "pavlov"},
        {"Козлов", "kozlov"},           {"Степанов", "stepanov"},
        {"Николаев", "nikolaev"},       {"Орлов", "orlov"},
        {"Андреев", "andreev"},         {"Макаров", "makarov"},
        {"Никитин", "nikitin"},         {"Захаров", "zakharov"},
        {"Зайцев", "zaitsev"},          {"Соловьёв", "soloviev"},
        {"Борисов", "borisov"},         {"Яковлев", "yakovlev"},
        {"Григорьев", "grigoriev"},     {"Романов", "romanov"},
        {"Воробьёв", "vorobiev"},       {"Сергеев", "sergeev"},
        {"Кузьмин", "kuzmin"},          {"Фролов", "frolov"},
        {"Александров", "aleksandrov"}, {"Дмитриев", "dmitriev"},
        {"Королёв", "korolev"},         {"Гусев", "gusev"},
    });
    std::vector<Word> men = Words({
        {"Александр", "alexander"},
        {"Сергей", "sergey"},
        {"Андрей", "andrey"},
        {"Дмитрий", "dmitry"},
        {"Алексей", "alexey"},
        {"Иван", "ivan"},
        {"Михаил", "mikhail"},
        {"Николай", "nikolay"},
        {"Павел", "pavel"},
        {"Юрий", "yury"},
    });
    std::vector<Word> women = Words({
        {"Елена", "elena"},
        {"Ольга", "olga"},
        {"Наталья", "natalia"},
        {"Татьяна", "tatiana"},
        {"Анна", "anna"},
        {"Мария", "maria"},
        {"Ирина", "irina"},
        {"Светлана", "svetlana"},
        {"Юлия", "yulia"},
        {"Екатерина", "ekaterina"},
    });
    TextList latinSurnames = {"Smith",  "Johnson",  "Brown",   "Schmidt", "Novak",  "Rossi",  "Garcia",
                              "Dubois", "Kowalski", "Nielsen", "O'Brien", "Jensen", "Horvat", "Meyer"};
    TextList latinNames = {"John", "Anna",  "Peter", "Maria", "Thomas",
                           "Eva",  "Lukas", "Sofia", "Jan",   "Ingrid"};
    TextList cities = Texts(
        {"Москва",      "Санкт-Петербург", "Новосибирск", "Екатеринбург",   "Казань",    "Нижний Новгород",
         "Челябинск",   "Самара",          "Омск",        "Ростов-на-Дону", "Уфа",       "Красноярск",
         "Воронеж",     "Пермь",           "Волгоград",   "Тула",           "Ярославль", "Владивосток",
         "Калининград", "Мурманск",        "Минск",       "Алматы",         "Berlin",    "London",
         "Paris",       "Praha",           "Warszawa",    "Helsinki",       "Riga",      "Tallinn",
         "Wien",        "New York",        "Toronto",     "Tokyo"});
    TextList domains = {"mail.ru",  "yandex.ru", "gmail.com",  "example.com",
                        "inbox.ru", "list.ru",   "company.org"};
    TextList companyForms = Texts({"ООО", "ЗАО", "АО", "ИП", "НКО"});
    TextList latinForms = {"Ltd", "GmbH", "LLC", "Inc.", "s.r.o."};
    TextList companyNames = Texts({"Ромашка", "Вектор", "Север", "Альфа-Строй", "Техносервис", "Восход",
                                   "Горизонт", "Рога и копыта", "Меридиан", "Спектр", "Прогресс", "Уголёк"});
    // The ampersands, angle brackets and apostrophes here, like the quoted and bracketed note
    // words below, give the tables text that needs escaping in XML.
    TextList latinCompanies = {"Global Trade", "Nordic Systems", "Smith & Sons",    "Bits <&> Bytes",
                               "Acme",         "Blue River",     "Delta Logistics", "O'Hara & Partners"};
    TextList noteWords = Texts({"заказ",       "доставка",      "оплата",   "счёт",    "договор",  "срочно",
                                "перезвонить", "скидка",        "клиент",   "склад",   "в",        "на",
                                "до",          "после",         "order",    "invoice", "delivery", "paid",
                                "urgent",      "callback",      "VIP",      "№",       "шт.",      "<важно>",
                                "R&D",         "\"под заказ\"", "менеджер", "Ёлкин",   "ok"});
    TextList codePrefixes = Texts({"КЛ", "CL", "ЗК", "PO"});
    // Names and widths are matched by position and indexed up to kReferenceColumns, so both lists
    // need that many entries, in the order in which Row fills the cells.
    TextList columnNames =
        Texts({"Фамилия", "Имя", "Город", "Телефон", "E-mail", "Организация", "Примечание", "Код"});
    TextList widths = {"140", "110", "130", "130", "200", "220", "300", "90"};
};

// Built on the first call and kept until the program ends, so references into it stay valid while
// rows are made.
const Vocabulary& Vocab()
{
    static const Vocabulary vocabulary;
    return vocabulary;
}

// Drawn digit by digit, so leading zeros are kept: a count of 3 can give "007".
Text Digits(Random& random, int count)
{
    Text digits;
    for (int i = 0; i < count; ++i)
        digits += static_cast<char>('0' + random.Below(10));
    return digits;
}

// About 70 in 100 look like "+7 912 345-67-89", the rest like "345-67-89".
Text Phone(Random& random)
{
    if (random.Percent(70))
        return "+7 9" + Digits(random, 2) + " " + Digits(random, 3) + "-" + Digits(random, 2) + "-" +
               Digits(random, 2);
    return Digits(random, 3) + "-" + Digits(random, 2) + "-" + Digits(random, 2);
}

// Five equally likely shapes mix Cyrillic and Latin parts with straight quotes, angle quotes or
// none.
Text Company(Random& random)
{
    const Vocabulary& v = Vocab();
    switch (random.Below(5)) {
    case 0:
        return random.Pick(v.companyForms) + " \"" + random.Pick(v.companyNames) + "\"";
    case 1:
        return random.Pick(v.companyForms) + " \xAB" + random.Pick(v.companyNames) + "\xBB"; // «…»
    case 2:
        return random.Pick(v.latinCompanies) + " " + random.Pick(v.latinForms);
    case 3:
        return random.Pick(v.companyNames) + " " + random.Pick(v.latinForms);
    default:
        return random.Pick(v.latinCompanies) + " \"" + random.Pick(v.companyNames) + "\"";
    }
}

Text Note(Random& random)
{
    Text note;
    // One to twelve parts; each is a number from 0 to 9999 about 15 times in 100, otherwise a word
    // from the list.
    const int words = 1 + random.Below(12);
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            note += ' ';
        note += random.Percent(15) ? std::to_string(random.Below(10000)) : random.Pick(Vocab().noteWords);
    }
    return note;
}

// One row's eight cells; `earlier` gives a cell of an earlier row of a column, for shared texts.
template <typename Earlier> std::array<Text, kReferenceColumns> Row(Random& random, int row, Earlier earlier)
{
    const Vocabulary& v = Vocab();
    std::array<Text, kReferenceColumns> cells;
    Text latinSurname;
    Text latinName;
    if (random.Percent(75)) {
        // One draw decides both the surname's ending and the list of first names, so the two agree
        // in gender.
        const bool woman = random.Percent(50);
        const Word& surname = random.Pick(v.surnames);
        const Word& name = random.Pick(woman ? v.women : v.men);
        // 0xE0 is the letter's single byte in Windows-1251; a UTF-8 literal would put two bytes
        // into the Text. "Иванов" becomes "Иванова", and its Latin spelling "ivanova".
        cells[0] = surname.cyrillic + (woman ? "\xE0" : ""); // а
        cells[1] = name.cyrillic;
        latinSurname = surname.latin + (woman ? "a" : "");
        latinName = name.latin;
    } else {
        cells[0] = random.Pick(v.latinSurnames);
        cells[1] = random.Pick(v.latinNames);
        // The apostrophe is left out of the e-mail address; the other Latin surnames only need
        // lower case.
        latinSurname = cells[0] == "O'Brien" ? "obrien" : Lower(cells[0]);
        latinName = Lower(cells[1]);
    }
    // Cleared only after the Latin spellings were taken, so a row without a surname or first name
    // can still have an e-mail address built from it.
    if (random.Percent(3))
        cells[0].clear();
    if (random.Percent(3))
        cells[1].clear();
    // Cells start empty, so a draw that fails here or below simply leaves its cell blank.
    if (!random.Percent(5))
        cells[2] = random.Pick(v.cities);
    // The first row has none before it, and Below(0) would divide by zero, so `row > 0` must be
    // tested first. For row 5 the source is one of rows 0 to 4, and a blank phone may be copied
    // too.
    if (row > 0 && random.Percent(3))
        cells[3] = earlier(kPhoneColumn, random.Below(row));
    else if (!random.Percent(7))
        cells[3] = Phone(random);
    if (!random.Percent(12))
        cells[4] =
            latinSurname + "." + latinName + std::to_string(random.Below(100)) + "@" + random.Pick(v.domains);
    if (!random.Percent(15))
        cells[5] = Company(random);
    if (!random.Percent(30))
        cells[6] = Note(random);
    char code[32];
    // Row 0 gives "-000001". Six digits is a minimum: row 1234567 gives "-1234568", and the buffer
    // has room for the longest int.
    std::snprintf(code, sizeof code, "-%06d", row + 1);
    // About one row in a hundred repeats an earlier code, prefix included, so codes are not unique
    // keys.
    cells[7] = row > 0 && random.Percent(1) ? earlier(kCodeColumn, random.Below(row))
                                            : random.Pick(v.codePrefixes) + code;
    return cells;
}

void AppendCell(std::string& xml, int column, bool gap, const Text& cell, Random& random)
{
    xml += "<ss:Cell";
    // Empty cells are not written, so the first cell after a gap has to name its column, counted
    // from 1. Without it the cell would be read as the next column in line.
    if (gap)
        xml += " ss:Index=\"" + std::to_string(column + 1) + "\"";
    if (column == kCodeColumn)
        xml += " ss:StyleID=\"code\"";
    xml += '>';
    const std::string text = EscapeXmlText(ToUtf8(cell));
    const std::size_t space = text.find(' ');
    // Percent stands last, so a number is drawn only for notes that contain a space. The text is
    // already escaped, but cutting at a space cannot split an entity, as entities contain none.
    // "заказ 12 VIP" gets "заказ" in bold and keeps " 12 VIP" plain.
    if (column == 6 && space != std::string::npos && random.Percent(2)) {
        // Rich text: the first word bold.
        xml += "<ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\"><html:B>";
        xml += text.substr(0, space) + "</html:B>" + text.substr(space);
    } else {
        xml += "<ss:Data ss:Type=\"String\">" + text;
    }
    xml += "</ss:Data></ss:Cell>";
}

} // namespace

// A bare file name without the folder, as it is stored in the table's columnFiles; ReferenceFiles
// adds the folder where a full path is needed.
Text ReferenceColumnFile(int rows, int column)
{
    return "ref-" + std::to_string(rows) + "-col" + std::to_string(column) + ".txt";
}

Table ReferenceTable(int rows, std::uint64_t seed)
{
    Random random(seed);
    Table table;
    // Columns and rows are made before anything is filled in, because the code below assigns by
    // index and appends nothing.
    GrowColumns(table, kReferenceColumns);
    GrowRows(table, rows);
    const Vocabulary& v = Vocab();
    for (int c = 0; c < kReferenceColumns; ++c) {
        table.columnNames[c] = v.columnNames[c];
        table.columnWidths[c] = v.widths[c];
        table.columnFiles[c] = ReferenceColumnFile(rows, c);
    }
    // Cells are stored by column, then row. The lambda looks into the table being filled, so it
    // may only be asked for rows already stored; Row keeps to that by drawing below its own row
    // number.
    const auto earlier = [&table](int column, int row) -> const Text& { return table.cells[column][row]; };
    for (int r = 0; r < rows; ++r) {
        // The whole row is made first and then moved in, so a text shared with an earlier row is
        // copied and that row stays intact.
        std::array<Text, kReferenceColumns> cells = Row(random, r, earlier);
        for (int c = 0; c < kReferenceColumns; ++c)
            table.cells[c][r] = std::move(cells[c]);
    }
    ShowAllRows(table);
    return table;
}

std::string OneLineWorkbook(const Table& table)
{
    // A generator of its own with a fixed seed: which rows get a height attribute and which notes
    // turn bold does not depend on the seed the table was made with.
    Random random(kReferenceSeed ^ 0x5EED);
    // The document is built as UTF-8: these literals, the sheet name included, are in it already,
    // while cell texts are converted in AppendCell. None of the pieces may contain a line break,
    // or the workbook would no longer be one line.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?mso-application progid=\"Excel.Sheet\"?>"
        "<ss:Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns:html=\"http://www.w3.org/TR/REC-html40\">"
        "<ss:Styles><ss:Style ss:ID=\"Default\" ss:Name=\"Normal\"><ss:Font ss:FontName=\"Arial\" "
        "ss:Size=\"10\"/></ss:Style><ss:Style ss:ID=\"code\"><ss:Font ss:Bold=\"1\"/></ss:Style></ss:Styles>"
        "<ss:Worksheet ss:Name=\"Клиенты\"><ss:Table ss:ExpandedColumnCount=\"" +
        std::to_string(table.columnCount) + "\" ss:ExpandedRowCount=\"" + std::to_string(table.rowCount) +
        "\" x:FullColumns=\"1\" x:FullRows=\"1\">";
    // Widths are whole numbers held as text, so "140" is written as 140.75.
    for (int c = 0; c < table.columnCount; ++c)
        xml += "<ss:Column ss:Width=\"" + table.columnWidths[c] + ".75\"/>";
    for (int r = 0; r < table.rowCount; ++r) {
        xml += random.Percent(10) ? "<ss:Row ss:AutoFitHeight=\"0\">" : "<ss:Row>";
        // Starts afresh in each row and stays set over several empty cells. With columns 2 and 3
        // empty, the cell in column 4 is written with index 5 and the one after it needs none.
        // Empty cells at the end leave no trace.
        bool gap = false;
        for (int c = 0; c < table.columnCount; ++c) {
            const Text& cell = table.cells[c][r];
            if (cell.empty()) {
                gap = true;
                continue;
            }
            AppendCell(xml, c, gap, cell, random);
            gap = false;
        }
        // A row with no filled cells is still written, so later rows keep their positions and the
        // number of rows matches the count declared above.
        xml += "</ss:Row>";
    }
    xml += "</ss:Table><x:WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"><x:PageSetup/>"
           "</x:WorksheetOptions></ss:Worksheet></ss:Workbook>";
    return xml;
}

} // namespace tabulari
