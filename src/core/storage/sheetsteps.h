// The steps of reading a worksheet's table, columns first, then rows with their cells, over either way of
// walking a workbook's tags: its lines or its bytes.
#pragma once


#include "storage/sheetcells.h"
#include "storage/xmlparts.h"
#include "text/text.h"

namespace tabulari {

// A walker gives its Tag (with `name`, compared as a ComparedName) and Place, and:
//   const Tag* NextTag(Place from)           the next tag, valid until the next call; null at the end or
//                                            at a tag without a name
//   Place After(const Tag&)                  just past the tag's "<"
//   StartTagText(const Tag&, Place& from)    a start tag's text, `from` past its end
//   Text DataText(const Tag&, Place& from)   a Data element's text, `from` past the element
//   void RowBegins(const Tag&)               the rows before this one are done with
//   bool RowsReadElsewhere(const Tag& row, long long lastRow)
//                                            whether the rows from this Row tag on, between rows and
//                                            after row `lastRow`, were read by another walk and are in
//                                            the table now: the reading ends there
template <typename Walker>
class SheetSteps
{
public:
    using Tag = typename Walker::Tag;
    using Place = typename Walker::Place;

    SheetSteps(Walker& walk, SheetCells& cells) : walk_(walk), cells_(cells) {}

    // Reads from the Table start tag on.
    void Read(const Tag& table)
    {
        long long column = -1;
        for (const Tag* tag = &table; tag;) {
            if (tag->name == "row") {
                ReadRows(tag);
                return;
            }
            if (tag->name == "/table")
                return;
            Place from = walk_.After(*tag);
            if (tag->name == "column") {
                const auto text = walk_.StartTagText(*tag, from);
                const Text index = AttributeOf(text, "ss:Index");
                column = index.empty() ? Moved(column, 1) : Moved(NumberOf(index), -1);
                const Text width = AttributeOf(text, "ss:Width");
                if (!width.empty())
                    cells_.SetColumnWidth(column, width.substr(0, width.find('.')));
            }
            tag = walk_.NextTag(from);
        }
    }

    // Reads from a Row tag on, numbering rows from the sheet's first.
    void ReadRowsFrom(const Tag& row) { ReadRows(&row); }

private:
    void ReadRows(const Tag* at)
    {
        enum class Step { Row, Cell, Data } step = Step::Row;
        long long row = -1;
        long long column = -1;
        long long merge = 0;
        for (;;) {
            const Tag& tag = *at;
            Place from = walk_.After(tag);
            const auto& name = tag.name;
            if (step == Step::Row) {
                if (name == "row") {
                    if (walk_.RowsReadElsewhere(tag, row))
                        return;
                    walk_.RowBegins(tag);
                    const auto text = walk_.StartTagText(tag, from);
                    const Text index = AttributeOf(text, "ss:Index");
                    row = index.empty() ? Moved(row, 1) : Moved(NumberOf(index), -1);
                    column = -1;
                    step = ClosesItself(text) ? Step::Row : Step::Cell;
                } else if (name == "row/") {
                    row = Moved(row, 1);
                } else if (name == "/table") {
                    return;
                }
            } else if (name == "/row") {
                step = Step::Row;
            } else if (step == Step::Cell) {
                if (name == "cell") {
                    const auto text = walk_.StartTagText(tag, from);
                    // Most cells have no attributes: none is looked for.
                    const bool attributes = text.find('=') != std::string_view::npos;
                    const Text index = attributes ? AttributeOf(text, "ss:Index") : Text();
                    column = index.empty() ? Moved(column, 1) : Moved(NumberOf(index), -1);
                    merge = attributes ? NumberOf(AttributeOf(text, "ss:MergeAcross")) : 0;
                    if (ClosesItself(text))
                        column = Moved(column, merge);
                    else
                        step = Step::Data;
                } else if (name == "cell/") {
                    column = Moved(column, 1);
                }
            } else if (name == "data") {
                Text text = walk_.DataText(tag, from);
                cells_.SetCell(column, Moved(cells_.BaseRow(), row), std::move(text));
                column = Moved(column, merge);
                step = Step::Cell;
            } else if (name == "/cell") {
                column = Moved(column, merge);
                step = Step::Cell;
            }
            at = walk_.NextTag(from);
            if (!at)
                return;
        }
    }

    Walker& walk_;
    SheetCells& cells_;
};

} // namespace tabulari
