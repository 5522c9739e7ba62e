// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "core/catalogue/scramble.h"
#include "core/text/format.h"
#include "gui/catalogue/password.h"
#include "testing/windowtest.h"

namespace tabulari {
namespace {

// Checks both forms of CheckPassword: one takes a scrambled pin with the texts to show, the other
// a catalogue entry and an operation that selects the texts. An empty pin passes without a
// question; otherwise the typed password must match the pin, or a refusal is shown and the result
// is false. The responder records the questions and messages, and the password to type is queued
// before the call.
class PasswordCheck : public ::testing::Test
{
protected:
    test::ScriptedResponder responder;
};

const char* const Prompt = "Введите пароль базы данных \"%s\" для открытия";
// The first slot takes a line break and the second the file value, so "Склад" gives a message of
// two lines.
const char* const Refusal = "Пароль не верный!%s\"%s\" не открыт!";

TEST_F(PasswordCheck, AnEmptyPinAsksNothing)
{
    EXPECT_TRUE(CheckPassword("", U(Prompt), U(Refusal), "a"));
    EXPECT_TRUE(responder.inputs.empty());
    EXPECT_TRUE(responder.infos.empty());
}

TEST_F(PasswordCheck, AsksWithTheFileValueAndPassesTheExactPassword)
{
    // The question must quote this value as it is stored, with folder, backslashes and extension,
    // and not a shortened name.
    const Text file = "..\\Docs\\a.xls";
    responder.AnswerInput({U("Секрет 1")});
    EXPECT_TRUE(CheckPassword(Scramble(1, U("Секрет 1"), true), U(Prompt), U(Refusal), file));
    ASSERT_EQ(responder.inputs.size(), 1u);
    const test::ScriptedResponder::InputQuestion& asked = responder.inputs[0];
    EXPECT_EQ(asked.caption, "Tabulari");
    EXPECT_EQ(asked.prompts, (TextList{U("Введите пароль базы данных \"..\\Docs\\a.xls\" для открытия")}));
    EXPECT_EQ(asked.masks, (TextList{""}));
    // One star for the one field, so the typed password is not shown in clear.
    EXPECT_EQ(asked.passwordChars, (std::vector<char>{'*'}));
    EXPECT_TRUE(responder.infos.empty());
}

TEST_F(PasswordCheck, RefusesAWrongCaseAndACancel)
{
    const Text pin = Scramble(1, U("Секрет"), true);
    // The first answer differs from the password in the case of its first letter; the empty list
    // stands for a cancelled question. Both lead to the same refusal.
    for (const TextList& answer : {TextList{U("секрет")}, TextList{}}) {
        responder.infos.clear();
        responder.AnswerInput(answer);
        EXPECT_FALSE(CheckPassword(pin, U(Prompt), U(Refusal), U("Склад")));
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text, U("Пароль не верный!\r\"Склад\" не открыт!"));
    }
}

TEST_F(PasswordCheck, EachOperationAsksItsOwnQuestion)
{
    struct Case {
        PasswordFor operation;
        const char* prompt;
        const char* refusal;
    };
    // The last row shares its refusal with opening: a refused look at the files also says "не
    // открыт".
    const Case cases[] = {
        {PasswordFor::Change,
         "Введите старый пароль базы данных \"%s\" для изменения:", "Пароль не верный!%s\"%s\" не изменен!"},
        {PasswordFor::Delete, "Введите пароль базы данных \"%s\" для удаления",
         "Пароль не верный!%s\"%s\" не удален!"},
        {PasswordFor::Open, Prompt, Refusal},
        {PasswordFor::Files, "Введите пароль базы данных \"%s\" для показа файлов (и их копирования)",
         Refusal},
    };
    const CatalogueEntry entry{"D:\\b.xls", Scramble(1, "pw", true), "3", "-1"};
    for (const Case& c : cases) {
        // Both records are cleared, so index 0 below belongs to this operation.
        responder.inputs.clear();
        responder.infos.clear();
        // Wrong on purpose: a refused password shows the question and the refusal in one call.
        responder.AnswerInput({"PW"});
        EXPECT_FALSE(CheckPassword(entry, c.operation));
        ASSERT_EQ(responder.inputs.size(), 1u);
        EXPECT_EQ(responder.inputs[0].prompts, (TextList{FormatText(U(c.prompt), {entry.file})}));
        ASSERT_EQ(responder.infos.size(), 1u);
        EXPECT_EQ(responder.infos[0].text, FormatText(U(c.refusal), {"\r", entry.file}));
    }
}

} // namespace
} // namespace tabulari
