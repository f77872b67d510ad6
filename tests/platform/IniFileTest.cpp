/*
 * Checks reading and writing of INI files, and the replacement of a whole file that must either
 * succeed or leave the old one. Most tests run over tables: read cases pair raw bytes with the
 * expected value, write cases with the exact bytes of the file afterwards. Reads go both through
 * the file functions and through a parsed document, which have to agree. The batch writer is
 * measured against the single-key writer, whose results the write table pins down. Writers return
 * 1 when the file is as asked and 0 when they refuse or fail.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <optional>
#include <random>
#include <vector>

#include "platform/AtomicFile.h"
#include "tests/support/TestFiles.h"

namespace rx::platform {
namespace {

using rx::test::ReadBytes;
using rx::test::TempFolder;
using rx::test::Utf16Le;
using rx::test::WriteBytes;

// Passed as the default, so a lookup that finds nothing can be told from an empty value. It has no
// outer quotes and no trailing blanks, which the reader would strip from a default.
constexpr std::u16string_view kMissing = u"<missing>";

// Bytes are kept in a std::string because some cases contain NULs; such literals need an explicit
// length, or they would end at the first one.
struct ReadCase {
    const char* what;
    std::string bytes;
    std::u16string section;
    std::u16string key;
    std::u16string expected;  // kMissing when the lookup must give the default
};

// Matching ignores case and the blanks around names, and the first match counts: with two sections
// of one name, a key that stands only in the second is missing. Quotes go only as one matching
// outer pair, so ''x'' gives 'x', while a lone quote or an unequal pair stays.
std::vector<ReadCase> ReadCases() {
    return {
        {"case of section and key", "[Text]\r\nHello=World\r\n", u"TEXT", u"hELLO", u"World"},
        {"non-ASCII case", "[S]\n\xC3\x84RGER=x\n", u"s", u"\u00E4rger", u"x"},
        {"spaces around names and value", "  [ Text ]  \n\t Key  =  two words \t\n", u"Text",
         u" key ", u"two words"},
        {"0x1A is trimmed", "[S]\nk=v\x1A\n", u"S", u"k", u"v"},
        {"no inline comments", "[S]\nk=v ; x\n", u"S", u"k", u"v ; x"},
        {"semicolon line is a comment", "[S]\n;k=commented\nk=real\n", u"S", u"k", u"real"},
        {"hash is not a comment", "[S]\n#k=v\n", u"S", u"#k", u"v"},
        {"empty value is a value", "[S]\nk=\n", u"S", u"k", u""},
        {"missing key", "[S]\nk=v\n", u"S", u"other", std::u16string(kMissing)},
        {"missing section", "[S]\nk=v\n", u"T", u"k", std::u16string(kMissing)},
        {"line without = is not a key", "[S]\nk\n", u"S", u"k", std::u16string(kMissing)},
        {"first duplicate key wins", "[S]\nk=first\nK=second\n", u"S", u"k", u"first"},
        {"only the first duplicate section is searched", "[S]\na=1\n[s]\nb=2\n", u"S", u"b",
         std::u16string(kMissing)},
        {"value splits at the first =", "[S]\nk=a=b\n", u"S", u"k", u"a=b"},
        {"one pair of quotes removed", "[S]\nk=\" text \"\n", u"S", u"k", u" text "},
        {"single quotes too", "[S]\nk=''x''\n", u"S", u"k", u"'x'"},
        {"unmatched quotes kept", "[S]\nk='x\"\n", u"S", u"k", u"'x\""},
        {"a lone quote is kept", "[S]\nk=\"\n", u"S", u"k", u"\""},
        {"lines before the first header", "k=v\n[S]\n", u"S", u"k", std::u16string(kMissing)},
        {"[ without ] is an ordinary line", "[S]\n[broken\nk=v\n", u"S", u"k", u"v"},
        {"section name up to the last ]", "[a]b]\nk=v\n", u"a]b", u"k", u"v"},
        {"lone CR ends lines", "[S]\rk=v\rj=w", u"S", u"j", u"w"},
        {"no newline at the end", "[S]\nk=v", u"S", u"k", u"v"},
        {"UTF-8 BOM", "\xEF\xBB\xBF[S]\nk=caf\xC3\xA9\n", u"S", u"k", u"caf\u00E9"},
        {"UTF-8 without BOM", "[S]\nk=caf\xC3\xA9\n", u"S", u"k", u"caf\u00E9"},
        {"code-page line that is not UTF-8", "[S]\nk=caf\xE9\n", u"S", u"k", u"caf\u00E9"},
        {"UTF-16LE with BOM", "\xFF\xFE" + Utf16Le("[S]\r\nk=v\r\n"), u"S", u"k", u"v"},
        {"UTF-16LE non-ASCII",
         std::string("\xFF\xFE") + Utf16Le("[S]\nk=") + std::string("\xE9\x00\x3A\x04", 4), u"S",
         u"k", u"\u00E9\u043A"},
        {"UTF-16LE cut in the middle of a character",
         "\xFF\xFE" + Utf16Le("[S]\r\nk=v\r\nj=w") + "\x41", u"S", u"j", u"w"},
        {"UTF-16LE cut after half a surrogate pair",
         "\xFF\xFE" + Utf16Le("[S]\r\nk=a") + std::string("\x3D\xD8", 2), u"S", u"k", u"a\uFFFD"},
        {"UTF-16LE without BOM is not read as UTF-16", Utf16Le("[S]\r\nk=v\r\n"), u"S", u"k",
         std::u16string(kMissing)},
        {"NUL bytes inside a line", std::string("[S]\nk=a\0b\n", 10), u"S", u"k",
         std::u16string(u"a\0b", 3)},
    };
}

TEST(IniRead, TrickyFiles) {
    TempFolder folder;
    const auto file = folder / "case.ini";
    for (const ReadCase& c : ReadCases()) {
        WriteBytes(file, c.bytes);
        EXPECT_EQ(IniReadString(file, c.section, c.key, kMissing), c.expected) << c.what;
        // The parsed document answers with an empty optional where the file function gives the
        // default; value_or brings both to the same expected text.
        EXPECT_EQ(
            IniDocument::Parse(c.bytes).Value(c.section, c.key).value_or(std::u16string(kMissing)),
            c.expected)
            << c.what;
    }
}

// The default goes through the same clean-up as a value from the file: outer quotes and trailing
// blanks are removed.
TEST(IniRead, DefaultLosesQuotesAndTrailingBlanks) {
    TempFolder folder;
    EXPECT_EQ(IniReadString(folder / "none.ini", u"S", u"k", u"\"quoted\""), u"quoted");
    EXPECT_EQ(IniReadString(folder / "none.ini", u"S", u"k", u"x  "), u"x");
}

TEST(IniRead, ValuesAreCutToTheBuffer) {
    TempFolder folder;
    const auto file = folder / "long.ini";
    WriteBytes(file, "[S]\nk=" + std::string(300, 'a') + "\n");
    // The size counts a terminator as the Windows profile functions do, so the standard buffer
    // holds 259 characters and a size of 5 holds four. The document knows no buffer and returns
    // all 300.
    EXPECT_EQ(IniReadString(file, u"S", u"k", u""), std::u16string(259, u'a'));
    EXPECT_EQ(IniReadString(file, u"S", u"k", u"", 5), u"aaaa");
    EXPECT_EQ(IniReadString(file, u"S", u"k", u"", 0), u"");
    EXPECT_EQ(IniDocument::Load(file).Value(u"S", u"k")->size(), 300u);
    // A default is cut just like a value that was found.
    EXPECT_EQ(IniReadString(folder / "none.ini", u"S", u"k", std::u16string(300, u'd')),
              std::u16string(259, u'd'));
    // A cut that would split a surrogate pair drops its first half.
    WriteBytes(file, "[S]\nk=abc\xF0\x9F\x98\x80\n");
    // The value is five UTF-16 units: three letters and two for the last character. Room for four
    // would keep the letters and half a pair, so only the letters are returned.
    EXPECT_EQ(IniReadString(file, u"S", u"k", u"", 5), u"abc");
}

TEST(IniRead, IntegersParseLikeTheProfileFunctions) {
    TempFolder folder;
    const auto file = folder / "int.ini";
    WriteBytes(
        file, "[S]\na=42\nb=-7\nc=0x1F\nd=12abc\ne=abc\nf=\ng=99999999999\nh=+5\ni=-99999999999\n");
    // Hex is accepted, so 0x1F is 31, and digits are read up to the first other character, so
    // 12abc is 12. Text without a number gives 0, but a key with nothing after the = gives the
    // default, like a missing key. Numbers out of range stop at the limits of int.
    const std::vector<std::pair<std::u16string, int>> cases = {
        {u"a", 42}, {u"b", -7},      {u"c", 31}, {u"d", 12},      {u"e", 0},
        {u"f", -1}, {u"g", INT_MAX}, {u"h", 5},  {u"i", INT_MIN}, {u"missing", -1}};
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(IniReadInt(file, u"S", key, -1), expected) << std::string(key.begin(), key.end());
    }
}

TEST(IniRead, UnreadableFilesGiveDefaults) {
    TempFolder folder;
    EXPECT_EQ(IniReadString(folder / "missing.ini", u"S", u"k", u"d"), u"d");
    EXPECT_EQ(IniReadString(folder.Path(), u"S", u"k", u"d"), u"d");  // a folder
    // This device never ends, so a reader that went on until the end of the file would not return.
    EXPECT_EQ(IniReadInt("/dev/zero", u"S", u"k", 9), 9);

    // Far larger than any file of the program: not read at all.
    const auto huge = folder / "huge.ini";
    WriteBytes(huge, "[S]\nk=v\n");
    // Growing the file leaves its first lines in place. A reader that took in even the start would
    // find v, so the default proves that the size alone led to the refusal.
    std::filesystem::resize_file(huge, 64u * 1024 * 1024);
    EXPECT_EQ(IniReadString(huge, u"S", u"k", u"d"), u"d");

    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    // The text after the garbage still parses where the encoding lets it; nothing reads past
    // the data.
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"", u"v"}, {"\xEF\xBB\xBF", u"v"}, {"\xFF\xFE", u"d"}};
    // After a UTF-16 BOM the bytes of the last lines are taken in pairs and no longer spell a
    // section, hence the default. In the other cases each line is decoded by itself, so the
    // garbage before them does no harm.
    for (const auto& [prefix, expected] : cases) {
        const auto file = folder / "garbage.ini";
        WriteBytes(file, prefix + garbage + "\n[S]\nk=v");
        EXPECT_EQ(IniReadString(file, u"S", u"k", u"d"), expected);
        EXPECT_EQ(IniReadString(file, u"Nowhere", u"k", u"d"), u"d");
    }
}

// The expected result is the whole file, so a change to any other line shows as well.
struct WriteCase {
    const char* what;
    std::string before;  // "" with `created` for a missing file
    std::u16string section;
    std::u16string key;
    std::u16string value;
    std::string after;
};

// Replacing keeps the line up to its = and its line end, so "  Key = old " becomes "  Key =new". A
// new key goes after the last line with content, ahead of blank lines that close the section, and
// takes the file's line ends. If the last line had no newline, one is added before the new key but
// none after it. The encoding and the raw bytes of other lines stay.
std::vector<WriteCase> WriteCases() {
    const std::string other = "; comment\r\n[A]\r\n  Key = old \r\nother=1\n[B]\r\nk=v";
    return {
        {"replaces the value where it stands", other, u"a", u"KEY", u"new",
         "; comment\r\n[A]\r\n  Key =new\r\nother=1\n[B]\r\nk=v"},
        {"replaces the first duplicate", "[A]\nk=1\nk=2\n", u"A", u"k", u"3", "[A]\nk=3\nk=2\n"},
        {"adds a key after the section's last line", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", u"A", u"z",
         u"3", "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"adds a key to a last section without newline", "[A]\nx=1", u"A", u"y", u"2",
         "[A]\nx=1\ny=2"},
        {"adds a key to an empty section", "[A]\n[B]\n", u"A", u"k", u"v", "[A]\nk=v\n[B]\n"},
        {"adds a section at the end", "[A]\nx=1\n", u"B", u"k", u"v", "[A]\nx=1\n[B]\nk=v\n"},
        {"adds a section after a last line without newline", "[A]\nx=1", u"B", u"k", u"v",
         "[A]\nx=1\n[B]\nk=v\n"},
        {"keeps the UTF-8 BOM", "\xEF\xBB\xBF[A]\r\nk=v\r\n", u"A", u"k", u"\u00E9",
         "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n"},
        {"keeps UTF-16LE", "\xFF\xFE" + Utf16Le("[A]\r\nk=v\r\n"), u"A", u"j", u"w",
         "\xFF\xFE" + Utf16Le("[A]\r\nk=v\r\nj=w\r\n")},
        {"keeps code-page bytes of other lines", "[A]\nn=caf\xE9\nk=1\n", u"A", u"k", u"2",
         "[A]\nn=caf\xE9\nk=2\n"},
    };
}

TEST(IniWrite, EditsOnlyItsLine) {
    TempFolder folder;
    const auto file = folder / "write.ini";
    for (const WriteCase& c : WriteCases()) {
        WriteBytes(file, c.before);
        ASSERT_EQ(IniWriteString(file, c.section, c.key, c.value), 1) << c.what;
        EXPECT_EQ(ReadBytes(file), c.after) << c.what;
        // Reading back shows that the bytes also mean the value that was asked for.
        EXPECT_EQ(IniReadString(file, c.section, c.key, kMissing), c.value) << c.what;
    }
}

TEST(IniWrite, CreatesAMissingFile) {
    TempFolder folder;
    const auto file = folder / "new.ini";
    ASSERT_EQ(IniWriteString(file, u"S", u"k", u"v"), 1);
    // A new file gets Windows line ends and no BOM.
    EXPECT_EQ(ReadBytes(file), "[S]\r\nk=v\r\n");
    // A missing parent folder is not created; the write fails.
    EXPECT_EQ(IniWriteString(folder / "no-folder" / "x.ini", u"S", u"k", u"v"), 0);
}

TEST(IniWrite, RefusesWhatWouldReadBackAsOtherLines) {
    TempFolder folder;
    const auto file = folder / "refuse.ini";
    const std::string before = "[S]\nk=v\n";
    WriteBytes(file, before);
    // Each of these would change its meaning in the file. A line break in the value adds a line
    // with the key b, the key k=x would read back as k with the value x=v, and a leading semicolon
    // turns the line into a comment.
    const std::vector<std::array<std::u16string, 3>> refused = {
        {u"S", u"k", u"a\nb=c"}, {u"S", u"k=x", u"v"}, {u"S\r\n[T]", u"k", u"v"},
        {u"S", u"", u"v"},       {u"", u"k", u"v"},    {u"S", u";k", u"v"}};
    for (const auto& [section, key, value] : refused) {
        EXPECT_EQ(IniWriteString(file, section, key, value), 0);
    }
    EXPECT_EQ(ReadBytes(file), before);
}

TEST(IniWrite, ReplacesTheFileWholeAndKeepsItsMode) {
    TempFolder folder;
    const auto file = folder / "mode.ini";
    WriteBytes(file, "[S]\nk=v\n");
    ::chmod(file.c_str(), 0600);
    // The write puts a new file in the place of the old one, so the mode has to be carried over on
    // purpose; otherwise a private file could become readable for others.
    ASSERT_EQ(IniWriteString(file, u"S", u"k", u"w"), 1);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask leaves the permission bits and drops those for the file type.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

struct BatchCase {
    const char* what;
    std::optional<std::string> before;  // nullopt for a missing file
    std::u16string section;
    IniKeyValues values;
};

// Each case is applied once key by key and once as a batch, so the table needs no expected bytes.
// The order of the pairs matters: a key that comes twice, in whatever case, is added by the first
// pair and replaced by the second.
std::vector<BatchCase> BatchCases() {
    const std::string others =
        "; top\r\n[Mode0]\r\n1=1,1,1,1\r\n[MODE4]\r\n  TOOL = 0 \r\n2=old\r\n; note\r\n\r\n"
        "[Mode5]\r\n2=keep\r\n";
    return {
        {"existing and new keys among other sections",
         others,
         u"Mode4",
         {{u"tool", u"1"}, {u"jcolor", u"1,2,3"}, {u"2", u"new"}, {u"3", u"x"}}},
        {"new keys in a section holding none",
         "[A]\n[B]\nk=v\n",
         u"a",
         {{u"x", u"1"}, {u"y", u"2"}}},
        {"a key twice: the second replaces the first's line",
         "[A]\nk=1\n",
         u"A",
         {{u"New", u"1"}, {u"k", u"2"}, {u"NEW", u"3"}}},
        {"a missing file", std::nullopt, u"Mode1", {{u"0", u"1,2,3,1"}, {u"1", u"4,5,6,0"}}},
        {"a new section after a last line without newline",
         "[A]\nx=1",
         u"B",
         {{u"k", u"v"}, {u"j", u"w"}, {u"k", u"u"}}},
        {"a last section without newline", "[A]\r\nx=1", u"A", {{u"y", u"2"}, {u"z", u"3"}}},
        {"only the first of two same-named sections",
         "[A]\nk=1\n[B]\n[a]\nk=2\n",
         u"A",
         {{u"k", u"3"}, {u"j", u"4"}}},
        {"lone CR line ends", "[A]\rx=1\r", u"A", {{u"x", u"2"}, {u"y", u"3"}}},
        {"UTF-8 BOM", "\xEF\xBB\xBF[A]\r\nk=v\r\n", u"A", {{u"k", u"\u00E9"}, {u"\u00E4", u"1"}}},
        {"UTF-16LE with other sections",
         "\xFF\xFE" + Utf16Le("[Mode0]\r\n1=a\r\n[Mode3]\r\n0=b\r\n\r\n[Mode9]\r\n0=c\r\n"),
         u"Mode3",
         {{u"0", u"x"}, {u"tool", u"1"}, {u"\u00E9", u"\u00E8"}}},
        {"a code-page key that reads as UTF-8 once its value changed",
         "[A]\nK\xC3\xA9=\xE9\n",
         u"A",
         {{u"K\u00C3\u00A9", u"x"}, {u"K\u00E9", u"y"}}},
    };
}

TEST(IniWrite, BatchGivesTheBytesOfOneWritePerKey) {
    TempFolder folder;
    for (const BatchCase& c : BatchCases()) {
        const auto oneByOne = folder / "one.ini";
        const auto batch = folder / "batch.ini";
        // Both files are removed first, so that a case for a missing file does not meet the result
        // of the case before it.
        std::filesystem::remove(oneByOne);
        std::filesystem::remove(batch);
        if (c.before) {
            WriteBytes(oneByOne, *c.before);
            WriteBytes(batch, *c.before);
        }
        for (const auto& [key, value] : c.values) {
            ASSERT_EQ(IniWriteString(oneByOne, c.section, key, value), 1) << c.what;
        }
        ASSERT_EQ(IniWriteStrings(batch, c.section, c.values), 1) << c.what;
        EXPECT_EQ(ReadBytes(batch), ReadBytes(oneByOne)) << c.what;
        // No later pair can have replaced the last one, so its value must be what the file gives.
        EXPECT_EQ(IniReadString(batch, c.section, c.values.back().first, kMissing),
                  c.values.back().second)
            << c.what;
    }
}

TEST(IniWrite, BatchIsAllOrNothing) {
    TempFolder folder;
    const auto file = folder / "batch.ini";
    const std::string before = "[S]\nk=v\n";
    WriteBytes(file, before);
    // The bad pair stands second in two lists and first in the third. The valid pair beside it
    // must not be written either, so all pairs have to be checked before the file is touched.
    const std::vector<IniKeyValues> refused = {
        {{u"k", u"w"}, {u"j", u"a\nb=c"}},
        {{u"k", u"w"}, {u"[T]", u"v"}},
        {{u"", u"v"}, {u"k", u"w"}},
    };
    for (const IniKeyValues& values : refused) {
        EXPECT_EQ(IniWriteStrings(file, u"S", values), 0);
    }
    EXPECT_EQ(IniWriteStrings(file, u"S\n[T]", {{u"k", u"w"}}), 0);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(IniWriteStrings(folder / "no-folder" / "x.ini", u"S", {{u"k", u"v"}}), 0);
    // Nothing to set: no file is made.
    EXPECT_EQ(IniWriteStrings(folder / "empty.ini", u"S", {}), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.ini"));
}

TEST(AtomicFile, WritesWholeOrLeavesTheOldFile) {
    TempFolder folder;
    const auto file = folder / "data.bin";
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 0, 255};
    ASSERT_EQ(WriteFileAtomically(file, bytes), 1);
    // The length is given because the data contains a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(ReadBytes(file), std::string("\x01\x02\x03\x00\xFF", 5));

    // A folder that cannot take the temporary file: the old file stays as it was.
    ::chmod(folder.Path().c_str(), 0500);
    const bool canStillWrite = ::access(folder.Path().c_str(), W_OK) == 0;  // root ignores modes
    if (!canStillWrite) {
        EXPECT_EQ(WriteFileAtomically(file, std::vector<std::uint8_t>{9}), 0);
        EXPECT_EQ(ReadBytes(file).size(), 5u);
    }
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_EQ(WriteFileAtomically(folder / "missing" / "f.bin", bytes), 0);
}

TEST(AtomicFile, WritesThroughALink) {
    TempFolder folder;
    WriteBytes(folder / "target.ini", "old");
    // The target is relative and so counts from the link's folder, not from the working directory.
    std::filesystem::create_symlink("target.ini", folder / "link.ini");
    ASSERT_EQ(WriteFileAtomically(folder / "link.ini", std::vector<std::uint8_t>{'n'}), 1);
    // Putting the new file at the link's own name would destroy the link and leave the target old;
    // the write has to follow the link first.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(ReadBytes(folder / "target.ini"), "n");
}

// Renaming over a name asks for write permission on the folder, not on the file there. The writer
// therefore has to look at the target's type and mode itself, or it would replace a FIFO or a
// read-only file.
TEST(AtomicFile, ReplacesOnlyARegularFileTheUserMayWrite) {
    TempFolder folder;
    const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0666), 0);
    std::filesystem::create_symlink("fifo", folder / "link-to-fifo");
    std::filesystem::create_directory(folder / "folder");
    WriteBytes(folder / "read-only", "old");
    ::chmod((folder / "read-only").c_str(), 0444);

    for (const char* name : {"fifo", "link-to-fifo", "folder", "read-only"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(WriteFileAtomically(folder / name, bytes), 0);
    }
    struct stat info {};
    // The return value alone is not enough: each entry must still be of its old kind, and the
    // read-only file must keep its content.
    ASSERT_EQ(::stat((folder / "fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link-to-fifo"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder"));
    EXPECT_EQ(ReadBytes(folder / "read-only"), "old");
    // Nothing is left behind by the refusals.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              4);
}

TEST(AtomicFile, ANameAtTheLengthLimitStillGetsItsTemporaryFile) {
    TempFolder folder;
    // 255 bytes, the longest a name may be, with a two-byte character across the temporary's cut.
    std::string name(127, 'a');
    name += "\xC3\xA9";
    // 127 bytes, two for the character and 126 more make 255. A temporary name built by adding to
    // this one would be too long for the file system, so it has to be shortened, and the cut must
    // not leave half a character.
    name += std::string(255 - name.size(), 'b');
    ASSERT_EQ(name.size(), 255u);
    ASSERT_EQ(WriteFileAtomically(folder / name, std::vector<std::uint8_t>{'x'}), 1);
    EXPECT_EQ(ReadBytes(folder / name), "x");
}

}  // namespace
}  // namespace rx::platform
