// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/catalogue/password.h"

#include "core/catalogue/scramble.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/messages.h"

namespace tabulari {
namespace {

// Both are UTF-8 templates. A prompt has one "%s" and a refusal two, matching the arguments
// CheckPassword passes; a new text must keep these counts.
struct PasswordTexts {
    const char* prompt;
    const char* refusal;
};

PasswordTexts TextsFor(PasswordFor operation)
{
    switch (operation) {
    case PasswordFor::Change:
        return {"Введите старый пароль базы данных \"%s\" для изменения:",
                "Пароль не верный!%s\"%s\" не изменен!"};
    case PasswordFor::Delete:
        return {"Введите пароль базы данных \"%s\" для удаления", "Пароль не верный!%s\"%s\" не удален!"};
    case PasswordFor::Open:
        return {"Введите пароль базы данных \"%s\" для открытия", "Пароль не верный!%s\"%s\" не открыт!"};
    case PasswordFor::Files:
        break;
    }
    // Files is answered here rather than inside the switch, so the function returns texts on every
    // path.
    return {"Введите пароль базы данных \"%s\" для показа файлов (и их копирования)",
            "Пароль не верный!%s\"%s\" не открыт!"};
}

} // namespace

bool CheckPassword(const Text& pin, const Text& prompt, const Text& refusal, const Text& file)
{
    const Text password = Scramble(1, pin, false);
    if (password.empty())
        return true;
    if (InputDialog(ApplicationTitle(), {.prompt = FormatText(prompt, {file}), .passwordChar = '*'}) ==
        password)
        return true;
    InfoBox("", FormatText(refusal, {"\r", file}));
    return false;
}

bool CheckPassword(const CatalogueEntry& entry, PasswordFor operation)
{
    const PasswordTexts texts = TextsFor(operation);
    // The question and the refusal name the database by the file value of its entry.
    return CheckPassword(entry.pin, FromUtf8(texts.prompt), FromUtf8(texts.refusal), entry.file);
}

bool PasswordRefused(const Text& password)
{
    // The result reads the other way round from PasswordTypable: true means the new password must
    // not be used.
    if (PasswordTypable(password))
        return false;
    // The message spells out the permitted characters, so it has to change together with the rule
    // in PasswordTypable.
    InfoBox("", FormatText(FromUtf8("Такой пароль нельзя будет ввести снова!%sПароль может состоять из цифр, "
                                    "латинских и русских букв (кроме Ё и ё) и пробелов между ними."),
                           {"\r"}));
    return true;
}

} // namespace tabulari
