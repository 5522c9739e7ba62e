// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a walk over all of a workbook's markup notes of the file as a whole, whatever worksheet is read:
// the part of the verdict that only the end of the file can tell.
#pragma once

#include <cstddef>
#include <utility>

#include "core/storage/tablereading.h"

namespace tabulari {

class WorkbookMarks
{
public:
    // Anything but blanks, instructions (the XML declaration) and comments: an empty file is no loss.
    void Content() { content_ = true; }
    bool HasContent() const { return content_; }

    // A start or end tag, its name compared as ComparedName compares it.
    template <typename Name> void Tag(const Name& name, bool closesItself)
    {
        content_ = true;
        if (name == "workbook") {
            workbook_ = true;
            ended_ = ended_ || closesItself;
        } else if (name == "/workbook") {
            ended_ = true;
        } else if (name == "worksheet") {
            ++worksheets_;
        } else if (name == "styles" || name == "/styles") {
            inStyles_ = name == "styles" && !closesItself;
        } else if (inStyles_ && name == "style") {
            ++styles_;
        }
    }

    bool HasUnread() const { return unread_ > 0; }
    // Inside the Styles element: a walk from a later place on, which starts outside it, would not count
    // its styles.
    bool InStyles() const { return inStyles_; }
    // Markup that is none, as the verdict shows it (only the first is shown).
    void Unread(Text shown)
    {
        content_ = true;
        if (unread_++ == 0)
            firstUnread_ = std::move(shown);
    }
    // The file ends inside markup or a cell's text.
    void Cut(TableReading::Cut where) { cut_ = where; }

    // The marks of the rest of the file, read from a place where these left off.
    void Join(const WorkbookMarks& later)
    {
        content_ = content_ || later.content_;
        workbook_ = workbook_ || later.workbook_;
        worksheets_ += later.worksheets_;
        ended_ = ended_ || later.ended_;
        inStyles_ = later.inStyles_;
        styles_ += later.styles_;
        if (unread_ == 0)
            firstUnread_ = later.firstUnread_;
        unread_ += later.unread_;
        cut_ = later.cut_;
    }

    // The worksheets, notWorkbook, cut, styles and the unread markup of the verdict. A file without a
    // Workbook start tag is no workbook, and so not one cut before its "</Workbook>" either.
    void Into(TableReading& reading) const
    {
        using Cut = TableReading::Cut;
        reading.sheets = worksheets_;
        reading.notWorkbook = content_ && !(workbook_ && worksheets_ > 0);
        reading.cut = cut_ == Cut::None && workbook_ && !ended_ ? Cut::BeforeEnd : cut_;
        reading.styles = styles_;
        reading.unreadTags = unread_;
        reading.firstUnreadTag = firstUnread_;
    }

private:
    bool content_ = false;
    bool workbook_ = false;
    std::size_t worksheets_ = 0;
    bool ended_ = false;
    bool inStyles_ = false;
    std::size_t styles_ = 0;
    std::size_t unread_ = 0;
    Text firstUnread_;
    TableReading::Cut cut_ = TableReading::Cut::None;
};

} // namespace tabulari
