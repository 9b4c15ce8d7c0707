// The answer a print program gives the program that started it: both sides
// in one process, the variable standing for the child's environment.
#include "PrintAnswer.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* answerFile()
{
    return std::getenv(printanswer::kAnswerVariable);
}

TEST(PrintAnswer, TheCallerReadsWhereThePrintWent)
{
    struct Case {
        const char* pdf;    // what the print program says it wrote
        const char* line;   // the answer file's bytes
        const char* read;   // what the caller makes of it
    };
    const Case cases[] = {
        {"T:\\PDF\\ST1 2026-12-14.pdf", "PDF T:\\PDF\\ST1 2026-12-14.pdf\r\n", "T:\\PDF\\ST1 2026-12-14.pdf"},
        {"", "PRINTER\r\n", ""},
    };
    for (const Case& c : cases) {
        std::string file;
        {
            const printanswer::PrintAnswer answer;
            ASSERT_NE(answerFile(), nullptr);
            file = answerFile();
            EXPECT_FALSE(fs::exists(file)) << "a fresh answer holds no old one";
            EXPECT_EQ(answer.pdf(), "") << "no answer yet";
            EXPECT_TRUE(printanswer::TellWhereItWent(c.pdf));
            EXPECT_EQ(testsupport::readBytes(file), c.line);
            EXPECT_EQ(answer.pdf(), c.read);
        }
        // The caller leaves neither the file nor the variable behind.
        EXPECT_EQ(answerFile(), nullptr);
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST(PrintAnswer, CallersSideBySideGetAnswerFilesOfTheirOwn)
{
    std::string first;
    {
        const printanswer::PrintAnswer a;
        first = answerFile();
    }
    const printanswer::PrintAnswer b;
    EXPECT_NE(answerFile(), first);
}

TEST(PrintAnswer, WhatIsNoPdfAnswerNamesNoPdf)
{
    const printanswer::PrintAnswer answer;
    const fs::path file = answerFile();
    for (const char* bytes : {"", "\r\n", "PDF\r\n", "pdf T:\\A.PDF\r\n", "PRINTER\r\nPDF T:\\A.PDF\r\n"}) {
        testsupport::writeBytes(file, bytes);
        EXPECT_EQ(answer.pdf(), "") << bytes;
    }
    // An answer file that is a folder is no answer either.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(answer.pdf(), "");
    fs::remove(file);
}

TEST(PrintAnswer, APrintProgramNotAskedWritesNothing)
{
    ::unsetenv(printanswer::kAnswerVariable);
    EXPECT_TRUE(printanswer::TellWhereItWent("T:\\A.PDF"));
    ::setenv(printanswer::kAnswerVariable, "", 1);
    EXPECT_TRUE(printanswer::TellWhereItWent("T:\\A.PDF"));
    ::unsetenv(printanswer::kAnswerVariable);
}

TEST(PrintAnswer, AnAnswerThatCannotBeWrittenIsReportedAsSuch)
{
    testsupport::ScratchDir scratch{"kalmor-answer"};
    // The caller's file lies in a folder that is gone.
    ::setenv(printanswer::kAnswerVariable, (scratch.path() / "gone" / "x.answer").c_str(), 1);
    EXPECT_FALSE(printanswer::TellWhereItWent("T:\\A.PDF"));
    EXPECT_FALSE(printanswer::TellWhereItWent(""));
    ::unsetenv(printanswer::kAnswerVariable);
}

} // namespace
