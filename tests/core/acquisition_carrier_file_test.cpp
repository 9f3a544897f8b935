// The carrier file reader: line ends, the flight line and its layout, times, the validity text,
// and the per-file import.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/acquisition/carrier_file.h"
#include "core/error.h"
#include "core/store/store.h"
#include "support/carrier_lines.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::WriteFile;

using testing::AddFlight;
using testing::NewStore;
using testing::TempDir;

using testing::CarrierLine;
using testing::ContinuationLine;
using testing::Pad;

// Each view is copied into a string of its own, so the list stays good whatever the reader does
// with its buffer on the next call. The reader is built without a second argument here, which
// leaves every line uncut.
std::vector<std::string> ReadLines(const std::filesystem::path& p) {
    LineReader reader(p);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    return lines;
}

// Turns a thrown rpl Error into its text, so that a test can compare the exact message. Any other
// kind of exception is not caught and fails the test by itself.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    // A text and not an empty string, so that a call which wrongly succeeds shows up readably in
    // the failed comparison.
    return "(no error)";
}

// The rule behind the cases: LF ends a line, a CR is dropped wherever it stands, and Ctrl+Z counts
// as the end of the file when it is the first character of a line. So "a\r\r\nb" gives "a" and
// "b", with no empty line between them.
TEST(LineReader, LineEndsCtrlZAndTheLastLine) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Some literals are split after \x1a because a hex escape takes in every hex digit that
    // follows: written in one piece, \x1ab would be a single number too big for a char. The case
    // with NUL bytes gives its length, 6, since the string would otherwise stop at the first NUL.
    const Case cases[] = {
        {"empty file", "", {}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"last line without line end", "a\r\nb", {"a", "b"}},
        {"a lone CR is dropped", "a\rb\r\n", {"ab"}},
        {"CR CR LF", "a\r\r\nb", {"a", "b"}},
        {"empty lines", "\r\n\n\r\n", {"", "", ""}},
        {"Ctrl+Z where a line begins ends the file",
         "a\r\n\x1a"
         "b\r\nc\r\n",
         {"a"}},
        {"Ctrl+Z as the first byte",
         "\x1a"
         "a\r\n",
         {}},
        {"Ctrl+Z inside a line stays",
         "a\x1a"
         "b\r\nc",
         {"a\x1a"
          "b",
          "c"}},
        {"NUL bytes stay",
         std::string("a\0b\r\n\0", 6),
         {std::string("a\0b", 3), std::string(1, '\0')}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir / "f.txt", c.bytes);
        EXPECT_EQ(ReadLines(dir / "f.txt"), c.lines);
    }
}

TEST(LineReader, ReadsLongLinesWholeAndLineEndsAcrossItsBuffer) {
    TempDir dir;
    // Four lines fill the reader's buffer (256 KiB) up to a few bytes, so that the next line's
    // CR LF, a lone CR or an LF falls on its edge; the lines after are of the longest length.
    const std::string filler(65000, 'a');
    const std::string longest(kMaxLineLength, 'x');
    // Four fillers with their CR LF take 4 * 65002 = 260008 bytes. One long filler could not do
    // this, as it would pass the bound on a line's length.
    const std::size_t before = 4 * (filler.size() + 2);
    // The cut line ends at offset edge, so its CR is byte edge and its LF byte edge + 1. With edge
    // = 262143 the CR is the last byte of the first 262144 and the LF the first byte after them;
    // the values around it move the pair across that border one byte at a time.
    for (std::size_t edge = 262140; edge <= 262148; ++edge) {
        SCOPED_TRACE(edge);
        const std::string cut(edge - before, 'c');
        std::string text;
        for (int i = 0; i < 4; ++i) text += filler + "\r\n";
        // The second piece holds a lone CR between ten characters and "y", which must come back as
        // one line of eleven characters.
        text += cut + "\r\n" + cut.substr(0, 10) + "\r" + "y\r\n";
        for (int i = 0; i < 5; ++i) text += longest + "\r\n";
        // The last of the long lines ends with a bare LF and "z" has no line end, so both forms
        // are also met after several refills of the buffer.
        text += longest + "\nz";
        WriteFile(dir / "f.txt", text);
        const auto lines = ReadLines(dir / "f.txt");
        // 4 fillers, the cut line, the line with the lone CR, 6 of the longest length and "z" make
        // 13. This must be an ASSERT: the fixed indexes below would run past a shorter list.
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_EQ(lines[3], filler);
        EXPECT_EQ(lines[4], cut);
        EXPECT_EQ(lines[5], cut.substr(0, 10) + "y");
        for (int i = 6; i < 12; ++i) EXPECT_EQ(lines[i], longest);
        EXPECT_EQ(lines[12], "z");
    }
}

// With a second argument the reader keeps that many characters of each line and skips the rest up
// to the line end. The cut must not lose the place in the file: the "short" after each long line
// has to come out whole.
TEST(LineReader, CutsLongLinesToWhatIsKeptAndReadsOnAfterThem) {
    TempDir dir;
    const std::string big(kMaxLineLength, 'x');
    // The CR is dropped before characters are counted: "abc\rdefgh" cut to 5 gives "abcde", not
    // "abcd".
    std::string text = "abc\rdefgh\r\n";
    for (int i = 0; i < 5; ++i) text += big + "\r\nshort\r\n";  // some cross the buffer's end
    // The last line has 65532 + 4 = 65536 characters, exactly the bound, so it is still accepted
    // although it ends with the file and not with a line end.
    WriteFile(dir / "f.txt", text + big.substr(4) + "tail");
    LineReader reader(dir / "f.txt", 5);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    std::vector<std::string> expected = {"abcde"};
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {"xxxxx", "short"});
    expected.emplace_back("xxxxx");
    EXPECT_EQ(lines, expected);
}

// No real line passes 140 characters: one longer than the bound is a file of garbage, refused
// with its line number before it fills the memory, wherever it ends.
TEST(LineReader, ALineLongerThanTheBoundIsRefusedWithItsNumber) {
    TempDir dir;
    // One character past the bound is the shortest line that must fail; the tests above show that
    // a line of exactly kMaxLineLength passes.
    const std::string over(kMaxLineLength + 1, 'x');
    struct Case {
        const char* what;
        std::string text;
        // The number of characters the reader keeps of a line; npos keeps all of them. The bound
        // is measured on the line as it stands in the file, so a small value here must not let an
        // overlong line through.
        std::size_t keep;
    };
    const Case cases[] = {
        {"ended by LF", "a\nb\n" + over + "\nc\n", std::string::npos},
        {"ended by CR LF, kept cut", "a\nb\n" + over + "x\r\n", 139},
        {"the last line, no end", "a\nb\n" + over, std::string::npos},
        {"ten megabytes without a line end", "a\nb\n" + std::string(10 << 20, '\0'), 139},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir / "f.txt", c.text);
        EXPECT_EQ(ErrorOf([&] {
                      LineReader reader(dir / "f.txt", c.keep);
                      std::string_view line;
                      while (reader.Next(line)) {
                      }
                  }),
                  "linha 3 com mais de 65536 caracteres");
    }
}

// A FIFO or a device in a carrier file's place is refused at once, never waited on.
TEST(LineReader, OnlyARegularFileIsRead) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The link leads to a character device, so the check has to look at what the path leads to and
    // not at the link. Reading from that device would have no end.
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    for (const auto& path : {dir / "fifo", dir / "zero"}) {
        SCOPED_TRACE(path.string());
        // Opening a FIFO to read normally blocks until somebody opens it to write. The reader
        // therefore runs in a thread of its own, so that the test can notice a hang after five
        // seconds instead of hanging with it.
        auto reading = std::async(std::launch::async,
                                  [&] { return ErrorOf([&] { LineReader reader(path); }); });
        if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "still waiting on the FIFO";
            // A writer that comes and goes ends the blocked open, without which get() below, and
            // the future's destructor too, would wait forever. O_NONBLOCK keeps this open from
            // blocking in its turn when nobody is reading.
            const int writer = ::open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
            ::close(writer);  // lets the reader go
        }
        EXPECT_EQ(reading.get(), "não é um arquivo comum");
    }
}

// The texts tell a missing file from a missing folder: TAM-CS.TXT in an existing folder is "File
// not found", while the same name below a missing folder, or below a plain file, is "Invalid
// filename".
TEST(LineReader, OpenErrorsGiveTheTextsTheUserSees) {
    TempDir dir;
    // GLO-CS.TXT is made as a folder on purpose, for the case where the name exists but cannot be
    // read as a file.
    std::filesystem::create_directories(dir / "rpl" / "GLO-CS.TXT");
    WriteFile(dir / "plain", "x");
    struct Case {
        const char* what;
        std::filesystem::path path;
        const char* message;
    };
    const Case cases[] = {
        {"missing file", dir / "rpl" / "TAM-CS.TXT", "File not found"},
        {"missing folder", dir / "nothing" / "TAM-CS.TXT", "Invalid filename"},
        {"a file where the folder should be", dir / "plain" / "TAM-CS.TXT", "Invalid filename"},
        {"a folder where the file should be", dir / "rpl" / "GLO-CS.TXT", "File access denied"},
        {"empty path", "", "Invalid filename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf([&] { LineReader reader(c.path); }), c.message);
    }
}

// A 0, 1 or 2 in column 4 is enough by itself, however short the line. A 3 there needs digits in
// all of columns 4 to 9, which lets in dates from the 30th and 31st, such as 311017, and keeps out
// lines that merely have a 3 in that place.
TEST(FlightLine, TheTestLooksAtTheFourthCharacterOrSixDigits) {
    // This line starts with three blanks and 151017. The case built from it below puts 351x17 in
    // the date columns, so that one wrong character in the six decides although everything after
    // it is in order.
    const std::string good = CarrierLine{}.Text();
    struct Case {
        const char* what;
        std::string line;
        bool flight;
    };
    const Case cases[] = {
        {"published line", good, true},
        {"4th character 0", "   0", true},
        {"4th character 1", "   1xxxxxx", true},
        {"4th character 2", "   2", true},
        {"4th character 3 alone", "   3", false},
        {"4th character 3, rest of the layout fine",
         "   3" + good.substr(4, 2) + "x" + good.substr(7), false},
        {"day-first date from the 31st", "   311017 UFN", true},
        {"day-first date from the 30th", "   301017", true},
        {"a 3 and five digits cut short", "   30101", false},
        {"a 3 and a blank among the digits", "   3010 7", false},
        {"letter", "   A51017", false},
        {"blank (continuation line)", std::string(104, ' ') + "PBN/A1B1D1O1S2", false},
        {"empty", "", false},
        {"three characters", "   ", false},
        {"page header", "CIA: GLO   INICIO DE VALIDADE: 12Out2017", false},
        {"column heading", "   VALIDO VALIDO DIAS OP  IDENT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsFlightLine(c.line), c.flight);
        if (!c.flight) {
            // A line that is no flight gives nullopt and no error. The accepted lines are not
            // parsed here, since some of them stop long before the departure time and would fail
            // on it.
            EXPECT_EQ(ParseFlightLine(c.line), std::nullopt);
        }
    }
}

// Fields come back with their blanks, padded to the width of their columns: "TAM32" is read as
// seven characters. Code that compares or searches stored values has to reckon with the padding.
TEST(FlightLine, TakesTheThirteenRangesUntrimmed) {
    CarrierLine l;
    l.voo = "TAM32";
    l.ate = "UFN";
    l.rota = " UZ37 VUREP ";
    // The line holds one byte per character, so columns can be counted in bytes; the parsed fields
    // are UTF-8. The text must be cut into columns before it is converted, or each accented letter
    // would push the later columns to the right.
    l.obs = "RMK/ OPERA\xC7\xC3O ";  // Windows-1252
    const auto f = ParseFlightLine(l.Text());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->desde, "151017");
    EXPECT_EQ(f->ate, "UFN   ");
    EXPECT_EQ(f->dias, "1234500");
    EXPECT_EQ(f->voo, "TAM32  ");
    EXPECT_EQ(f->tipo, "B738/M");
    EXPECT_EQ(f->dep, "SBRJ");
    EXPECT_EQ(f->eobt, "1899-12-30 08:20:00");
    EXPECT_EQ(f->vel, "N0448");
    EXPECT_EQ(f->fl, "300");
    EXPECT_EQ(f->rota, Pad(" UZ37 VUREP ", 36));
    EXPECT_EQ(f->dest, "SBSP");
    EXPECT_EQ(f->eet, "1899-12-30 00:52:00");
    // Pad is given a width in bytes here: the 35 columns of obs become 37 bytes because two of the
    // characters take two bytes each in UTF-8.
    EXPECT_EQ(f->obs, Pad("RMK/ OPERA\u00C7\u00C3O ", 35 + 2));  // two 2-byte characters
}

TEST(FlightLine, CharactersBetweenAndAfterTheRangesAreNotRead) {
    std::string line = CarrierLine{}.Text();
    // These are columns counted from 1, hence pos - 1. The ranges between them are desde 4-9, ate
    // 11-16, dias 18-24, voo 26-32, tipo 34-39, dep 41-44, eobt 45-48, vel 50-54, fl 56-58, rota
    // 60-95, dest 96-99, eet 100-103 and obs 105-139. Note that dep and eobt, and likewise rota,
    // dest and eet, touch without a gap.
    for (std::size_t pos : {1, 2, 3, 10, 17, 25, 33, 40, 49, 55, 59, 104}) line[pos - 1] = '#';
    const auto plain = ParseFlightLine(CarrierLine{}.Text());
    const auto marked = ParseFlightLine(line + std::string(61, '@'));  // 200 characters
    ASSERT_TRUE(plain && marked);
    EXPECT_EQ(marked->desde, plain->desde);
    EXPECT_EQ(marked->ate, plain->ate);
    EXPECT_EQ(marked->voo, plain->voo);
    EXPECT_EQ(marked->eobt, plain->eobt);
    EXPECT_EQ(marked->rota, plain->rota);
    EXPECT_EQ(marked->eet, plain->eet);
    EXPECT_EQ(marked->obs, plain->obs);
}

// A range that the line only partly reaches gives the characters that are there, without padding,
// and one beyond the end gives an empty text. The line is refused only when a time can no longer
// be read.
TEST(FlightLine, ShortLinesYieldNothingPastTheirEnd) {
    const std::string full = CarrierLine{}.Text();
    struct Case {
        std::size_t length;
        const char* failure;  // nullptr: a flight
        std::string obs;
        std::string dest;
    };
    // The lengths fall in and around the two times. At 47 the departure time still has "08" and
    // "2" and is read as 08:02, so the error comes from the empty arrival-side field eet; at 46
    // the minutes are gone and eobt itself fails. At 102 eet is "00" and "5", read as 00:05.
    const Case cases[] = {
        {139, nullptr, Pad("EQPT/SDFGIKRWXY", 35), "SBSP"},
        {134, nullptr, Pad("EQPT/SDFGIKRWXY", 30), "SBSP"},
        {106, nullptr, "EQ", "SBSP"},
        {103, nullptr, "", "SBSP"},
        {102, nullptr, "", "SBSP"},  // one minute digit: 00:05
        {101, "'00:' is not a valid time", "", ""},
        {97, "':' is not a valid time", "", ""},
        {47, "':' is not a valid time", "", ""},  // eobt 08:02, no eet at all
        {46, "'08:' is not a valid time", "", ""},
        {44, "':' is not a valid time", "", ""},
        {9, "':' is not a valid time", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string line = full.substr(0, c.length);
        if (c.failure) {
            EXPECT_EQ(ErrorOf([&] { ParseFlightLine(line); }), c.failure);
            continue;
        }
        const auto f = ParseFlightLine(line);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->obs, c.obs);
        EXPECT_EQ(f->dest, c.dest);
    }
}

// Hours and minutes are two characters each. A blank on either side of a single digit is ignored,
// so " 5" and "5 " both mean 5, but two blanks are no number. The result must lie between 00:00
// and 23:59. The message quotes the raw characters with a colon put between them, which is why
// "1:30" appears as '1::30'.
TEST(FlightLine, TimeConversion) {
    struct Case {
        const char* chars;   // the four characters of the field
        const char* stored;  // nullptr: a failure
        const char* failure;
    };
    const Case cases[] = {
        {"0930", "1899-12-30 09:30:00", nullptr},
        {" 5 0", "1899-12-30 05:00:00", nullptr},
        {"0000", "1899-12-30 00:00:00", nullptr},
        {"2359", "1899-12-30 23:59:00", nullptr},
        {"0145", "1899-12-30 01:45:00", nullptr},
        {"9 30", "1899-12-30 09:30:00", nullptr},
        {"0 5 ", "1899-12-30 00:05:00", nullptr},
        {"2400", nullptr, "'24:00' is not a valid time"},
        {"    ", nullptr, "'  :  ' is not a valid time"},
        {"0960", nullptr, "'09:60' is not a valid time"},
        {"  30", nullptr, "'  :30' is not a valid time"},
        {"09  ", nullptr, "'09:  ' is not a valid time"},
        {"AB12", nullptr, "'AB:12' is not a valid time"},
        {"-100", nullptr, "'-1:00' is not a valid time"},
        {"1:30", nullptr, "'1::30' is not a valid time"},
        {"\xC7"
         "030",
         nullptr, "'\u00C70:30' is not a valid time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        const std::string_view chars(c.chars);
        if (c.stored) {
            EXPECT_EQ(ConvertTime(chars.substr(0, 2), chars.substr(2)), c.stored);
            // The same characters go through a whole line as well, to show that both time fields
            // take their columns as they are and follow the same conversion.
            CarrierLine l;
            l.eobt = c.chars;
            l.eet = c.chars;
            const auto f = ParseFlightLine(l.Text());
            ASSERT_TRUE(f);
            EXPECT_EQ(f->eobt, c.stored);
            EXPECT_EQ(f->eet, c.stored);
        } else {
            EXPECT_EQ(ErrorOf([&] { ConvertTime(chars.substr(0, 2), chars.substr(2)); }),
                      c.failure);
            // Each field gets its bad time in a line of its own. With both bad in one line the
            // error of eobt would hide the one of eet.
            CarrierLine bad_eobt;
            bad_eobt.eobt = c.chars;
            EXPECT_EQ(ErrorOf([&] { ParseFlightLine(bad_eobt.Text()); }), c.failure);
            CarrierLine bad_eet;
            bad_eet.eet = c.chars;
            EXPECT_EQ(ErrorOf([&] { ParseFlightLine(bad_eet.Text()); }), c.failure);
        }
    }
}

// A flight number one character short and not padded pulls every later field one column left.
std::string WithoutPad(const CarrierLine& l) {
    // The number in l must have exactly six characters. With seven, column 32 holds its last digit
    // and not a blank, and the erase would damage the number instead of shifting the fields after
    // it.
    std::string text = l.Text();
    return text.erase(31, 1);  // the blank after the number, at column 32
}

// Read by its plain columns, the shifted line has dep "BGR1" and eobt "040 ", which is a valid
// 04:00. A failed time therefore cannot be the only sign of a shift: the digit in dep gives it
// away, and without that check the flight would be stored with a wrong aerodrome and hour.
TEST(FlightLine, AShortUnpaddedFlightNumberIsReadShiftedBackOnlyWhenThatReadsWell) {
    CarrierLine lap;
    lap.voo = "LAP717";
    lap.dep = "SBGR";
    lap.eobt = "1040";
    lap.dest = "SGAS";
    lap.eet = "0137";
    const auto shifted = ParseFlightLine(WithoutPad(lap));
    ASSERT_TRUE(shifted);
    const auto padded = ParseFlightLine(lap.Text());
    ASSERT_TRUE(padded);
    // The padded line serves as the model: after the shift is undone every field must be the same,
    // including the blank that pads the number and the last column of obs.
    for (auto member : {&RplFlight::desde, &RplFlight::ate, &RplFlight::dias, &RplFlight::voo,
                        &RplFlight::tipo, &RplFlight::dep, &RplFlight::eobt, &RplFlight::vel,
                        &RplFlight::fl, &RplFlight::rota, &RplFlight::dest, &RplFlight::eet,
                        &RplFlight::obs, &RplFlight::rota_completa, &RplFlight::obs_completa})
        EXPECT_EQ((*shifted).*member, (*padded).*member);
    EXPECT_EQ(shifted->voo, "LAP717 ");
    EXPECT_EQ(shifted->dep, "SBGR");
    EXPECT_EQ(shifted->eobt, "1899-12-30 10:40:00");
    EXPECT_EQ(shifted->eet, "1899-12-30 01:37:00");

    // Lines whose plain reading is kept.
    struct Case {
        const char* what;
        std::string line;
        std::string dep;      // empty: a time failure
        const char* failure;  // of the plain reading
    };
    // A copy of lap, so its number is six characters long and WithoutPad removes a blank. Moved
    // back one column the time would read 25:00, which is no better than the plain reading.
    CarrierLine badTime = lap;
    badTime.eobt = "2500";
    CarrierLine digitDep;
    digitDep.dep = "SB1R";
    // The default flight number is replaced by one of six characters for the same reason:
    // WithoutPad needs a blank at column 32.
    CarrierLine digitDepShort = digitDep;
    digitDepShort.voo = "GLO100";
    // The shifted reading counts only if its dep has no digit and its times are valid; otherwise
    // the plain reading stands, with its own error. For the unpadded SB1R line the plain eobt is
    // "820 ", hence '82:0 ', and for the bad time it is "500 ", hence '50:0 '. The message thus
    // shows the characters found in the normal columns, not the ones a shift would give.
    const Case cases[] = {
        {"a padded short number", lap.Text(), "SBGR", nullptr},
        {"an aerodrome with a digit, padded", digitDep.Text(), "SB1R", nullptr},
        {"an aerodrome with a digit, shifted", WithoutPad(digitDepShort), "",
         "'82:0 ' is not a valid time"},
        {"a bad time, shifted", WithoutPad(badTime), "", "'50:0 ' is not a valid time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.failure) {
            EXPECT_EQ(ErrorOf([&] { ParseFlightLine(c.line); }), c.failure);
            continue;
        }
        const auto f = ParseFlightLine(c.line);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->dep, c.dep);
    }
}

// Both times are bad, so the message shows the order of conversion. It matters because the first
// error is the one reported for the line.
TEST(FlightLine, EobtFailsBeforeEet) {
    CarrierLine l;
    l.eobt = "2500";
    l.eet = "9999";
    EXPECT_EQ(ErrorOf([&] { ParseFlightLine(l.Text()); }), "'25:00' is not a valid time");
}

// After the marker exactly one character is skipped, whatever it is, and the value runs to the
// next blank or line end, at most 32 characters. Until the value begins, line ends count for
// nothing, so the marker may be split over two lines or the value may stand on a later one; once
// it has begun, a line end closes it.
TEST(ValidityStart, TakesTheTextAfterThePassedOverCharacter) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string validity;
    };
    // The skipped character need not be a blank: in ":\r\nX12345678" it is the X. With two blanks
    // after the colon the first is skipped and the second ends the value at once, which gives an
    // empty text and not the date behind it.
    const Case cases[] = {
        {"marker, one blank, 8 characters", "CIA: GLO   INICIO DE VALIDADE: 12Out201   PAG.: 1\r\n",
         "12Out201"},
        {"published: accent in UTF-8, 9 characters",
         "\r\nCIA: GLO  IN\xC3\x8D"
         "CIO DE VALIDADE: 12Out2017    PAG.: 1\r\n",
         "12Out2017"},
        {"accent in Windows-1252",
         "CIA: GLO  IN\xCD"
         "CIO DE VALIDADE: 22out.2026 PAG.: 1\r\n",
         "22out.2026"},
        {"value ends with its line", "INICIO DE VALIDADE: 01/03/26\r\nNEXT", "01/03/26"},
        {"marker ends a line, the value begins the next",
         "CIA: VRG INICIO DE VALIDADE:\r\nX12345678 PAG.\r\n", "12345678"},
        {"marker ends a line, the next begins with a blank", "INICIO DE VALIDADE:\r\n 01/03/26\r\n",
         "01/03/26"},
        {"the passed-over character ends a line", "INICIO DE VALIDADE: \r\n01/03/26 x\r\n",
         "01/03/26"},
        {"an empty line between", "INICIO DE VALIDADE:\r\n\r\n 01/03/26\r\n", "01/03/26"},
        {"marker split over two lines", "INICIO DE VA\r\nLIDADE: 01/03/26\r\n", "01/03/26"},
        {"the first marker counts",
         "INICIO DE VALIDADE: 01/03/26\r\nINICIO DE VALIDADE: 02/04/27\r\n", "01/03/26"},
        {"Windows-1252 value", "INICIO DE VALIDADE: 01MAR\xC7 x", "01MAR\u00C7"},
        {"no marker", "CIA: GLO  PAG.: 1\r\n   151017 UFN    1234500 GLO1001\r\n", ""},
        {"letter case counts", "inicio de validade: 01/03/26\r\n", ""},
        {"marker at the end of the file", "INICIO DE VALIDADE:", ""},
        {"only the passed-over character", "INICIO DE VALIDADE: ", ""},
        {"a blank right after it", "INICIO DE VALIDADE:  01/03/26", ""},
        {"short value at the end", "INICIO DE VALIDADE: 01/0", "01/0"},
        {"empty file", "", ""},
        {"a garbled header is cut", "INICIO DE VALIDADE: " + std::string(100, 'X'),
         std::string(32, 'X')},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir / "VRG-CS.TXT", c.bytes);
        EXPECT_EQ(ReadValidityStart(dir / "VRG-CS.TXT"), c.validity);
    }
    // A file without a marker gives an empty text, but a file that cannot be opened is an error,
    // so callers can tell the two apart.
    EXPECT_EQ(ErrorOf([&] { ReadValidityStart(dir / "NONE-CS.TXT"); }), "File not found");
}

class ImportFile : public ::testing::Test {
  protected:
    // The folder must be declared before the store: members are built in this order and destroyed
    // in reverse, so the store file has a folder to be created in, and the store is gone before
    // the folder object is.
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");

    // A flight stored by the columns every store has.
    void AddFlightWithoutWholeRoute() {
        // The columns are named one by one and the two _completa columns are left out, so the
        // statement also works on a store from which they were dropped.
        store.Execute(
            "INSERT INTO cs (desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, "
            "obs) "
            "VALUES ('151017', 'UFN   ', '1234500', 'GLO1000', 'B738/M', 'SBRJ', "
            "'1899-12-30 08:20:00', 'N0448', '300', 'DCT NAXOP UZ45', 'SBSP', "
            "'1899-12-30 00:52:00', 'EQPT')");
    }

    std::vector<std::string> Voos() {
        // linha is the number a row got when it was stored, so this order is the order of
        // insertion; without the ORDER BY the database promises none.
        const ResultSet rows = store.Query("SELECT voo FROM cs ORDER BY linha");
        std::vector<std::string> voos;
        for (std::size_t r = 0; r < rows.rowCount(); ++r) voos.emplace_back(rows.value(r, 0));
        return voos;
    }

    // Every call writes to the same path and puts the line end after each line, the last one
    // included. A test that needs an unfinished last line has to write the bytes itself.
    std::filesystem::path Write(const std::vector<std::string>& lines,
                                const std::string& end = "\r\n") {
        std::string bytes;
        for (const auto& l : lines) bytes += l + end;
        WriteFile(dir / "GLO-CS.TXT", bytes);
        return dir / "GLO-CS.TXT";
    }
};

TEST_F(ImportFile, StoresEveryFlightLineInOrderWithItsThirteenColumns) {
    CarrierLine accented = CarrierLine{.voo = "GLO1003"};
    accented.obs = "RMK/F\xC9RIAS";
    const auto path =
        Write({"CIA: GLO   INICIO DE VALIDADE: 12Out2017", "", CarrierLine{.voo = "GLO1001"}.Text(),
               std::string(104, ' ') + "PBN/A1B1D1O1S2", CarrierLine{.voo = "GLO1002"}.Text(),
               accented.Text()});
    const CarrierFileImport result = ImportCarrierFile(store, path, GuardMode::kUnguarded);
    EXPECT_EQ(result.rows, 3);
    EXPECT_EQ(result.dropped, 0);
    EXPECT_EQ(Voos(), (std::vector<std::string>{"GLO1001", "GLO1002", "GLO1003"}));
    // linha is 3 although the flight stands on the sixth line of the file: headers, empty lines
    // and continuation lines use up no number. hora is not one of the thirteen fields and reads
    // back empty after an import.
    const ResultSet row = store.Query(
        "SELECT linha, desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs, hora "
        "FROM cs WHERE voo = 'GLO1003'");
    ASSERT_EQ(row.rowCount(), 1u);
    const std::vector<std::string> expected = {"3",
                                               "151017",
                                               "UFN   ",
                                               "1234500",
                                               "GLO1003",
                                               "B738/M",
                                               "SBRJ",
                                               "1899-12-30 08:20:00",
                                               "N0448",
                                               "300",
                                               Pad("DCT NAXOP UZ45 VUKIK DCT", 36),
                                               "SBSP",
                                               "1899-12-30 00:52:00",
                                               Pad("RMK/F\u00C9RIAS", 36),
                                               ""};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(row.value(0, i), expected[i]) << i;
}

// The whole route and remarks start from the trimmed fields of the flight line, and each piece of
// a continuation line is trimmed and added after one blank. The narrow columns rota and obs keep
// their padding and take nothing from the continuation lines.
TEST_F(ImportFile, ContinuationLinesAreJoinedIntoTheWholeRouteAndRemarks) {
    CarrierLine glo = CarrierLine{.voo = "GLO1001"};
    glo.rota = "DCT NAXOP UZ45 VUKIK DCT";
    glo.obs = "EQPT/SDFGIKRWXY";
    const std::string rota = "DCT NAXOP UZ45 VUKIK DCT";
    const std::string obs = "EQPT/SDFGIKRWXY";
    const std::string header[] = {"   Planos de Voo Repetitivos",
                                  "CIA: GLO   INICIO DE VALIDADE: 25jun.2026", "-----"};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string rota_completa, obs_completa;
    };
    std::vector<std::string> five = {glo.Text()};
    std::string rotaFive = rota, obsFive = obs;
    // Blanks are put around each piece to show that they do not pile up: "  UZ1 RUBIK  " adds just
    // " UZ1 RUBIK".
    for (int i = 1; i <= 5; ++i) {
        five.push_back(ContinuationLine("  UZ" + std::to_string(i) + " RUBIK  ",
                                        "  PBN/A" + std::to_string(i)));
        rotaFive += " UZ" + std::to_string(i) + " RUBIK";
        obsFive += " PBN/A" + std::to_string(i);
    }
    // What ends a flight's continuation is a line that is neither flight nor continuation, a page
    // header or an empty line; text after it is lost even if it looks like a continuation. A line
    // made of 139 blanks is different: it adds nothing but keeps the flight open, so the UZ37
    // after it is still joined.
    const Case cases[] = {
        {"no continuation", {glo.Text()}, rota, obs},
        {"route only", {glo.Text(), ContinuationLine("UZ37 VUREP")}, rota + " UZ37 VUREP", obs},
        {"remarks only",
         {glo.Text(), ContinuationLine("", "PBN/A1B1 DAT/SV")},
         rota,
         obs + " PBN/A1B1 DAT/SV"},
        {"both",
         {glo.Text(), ContinuationLine("UZ37", "PBN/A1"), ContinuationLine("", "EET/SBCW0003")},
         rota + " UZ37",
         obs + " PBN/A1 EET/SBCW0003"},
        {"five lines", five, rotaFive, obsFive},
        {"a page header ends them",
         {glo.Text(), ContinuationLine("UZ37"), header[0], header[1], header[2],
          ContinuationLine("LOST")},
         rota + " UZ37",
         obs},
        {"an empty line ends them", {glo.Text(), "", ContinuationLine("LOST")}, rota, obs},
        {"blank pieces add nothing",
         {glo.Text(), std::string(139, ' '), ContinuationLine("UZ37")},
         rota + " UZ37",
         obs},
        {"accents in a piece",
         {glo.Text(), ContinuationLine("", "RMK/OPERA\xC7\xC3O")},
         rota,
         obs + " RMK/OPERA\u00C7\u00C3O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is emptied for each case because the query below has no condition and expects
        // a single row.
        store.Execute("DELETE FROM cs");
        EXPECT_EQ(ImportCarrierFile(store, Write(c.lines), GuardMode::kUnguarded).rows, 1);
        const ResultSet row = store.Query("SELECT rota, obs, rota_completa, obs_completa FROM cs");
        ASSERT_EQ(row.rowCount(), 1u);
        EXPECT_EQ(row.value(0, 0), Pad(rota, 36));  // the cut columns stay as they were
        EXPECT_EQ(row.value(0, 1), Pad(obs, 35));
        EXPECT_EQ(row.value(0, 2), c.rota_completa);
        EXPECT_EQ(row.value(0, 3), c.obs_completa);
    }
}

// A dropped flight line must also close the flight before it. Otherwise the pieces that belonged
// to the dropped GLO1002 would be added to GLO1001, a wrong route that nobody would notice.
TEST_F(ImportFile, AContinuationLineWithoutItsFlightLineIsPassedOver) {
    CarrierLine bad = CarrierLine{.voo = "GLO1002"};
    bad.eobt = "2400";
    const auto path =
        Write({ContinuationLine("TOP", "OF FILE"), CarrierLine{.voo = "GLO1001"}.Text(),
               ContinuationLine("UZ1", "A"), bad.Text(), ContinuationLine("UZ2", "B"),
               CarrierLine{.voo = "GLO1003"}.Text(), ContinuationLine("UZ3")});
    const CarrierFileImport result = ImportCarrierFile(store, path, GuardMode::kGuarded);
    EXPECT_EQ(result.rows, 2);
    ASSERT_EQ(result.droppedLines.size(), 1u);
    // This is the line's place in the file, counted from 1 and with continuation lines included,
    // so that the user can find it; it is not the linha of the store.
    EXPECT_EQ(result.droppedLines[0].line, 4u);
    const ResultSet rows =
        store.Query("SELECT voo, rota_completa, obs_completa FROM cs ORDER BY linha");
    ASSERT_EQ(rows.rowCount(), 2u);
    EXPECT_EQ(rows.value(0, 1), "DCT NAXOP UZ45 VUKIK DCT UZ1");  // not the dropped line's UZ2
    EXPECT_EQ(rows.value(0, 2), "EQPT/SDFGIKRWXY A");
    EXPECT_EQ(rows.value(1, 1), "DCT NAXOP UZ45 VUKIK DCT UZ3");
    EXPECT_EQ(rows.value(1, 2), "EQPT/SDFGIKRWXY");
}

// The missing columns are added as part of the import's own transaction. SQLite can roll back an
// ALTER TABLE, so when the import fails the new columns vanish together with the rows.
TEST_F(ImportFile, AStoreMadeBeforeTheWholeRouteGetsItsColumnsWithTheNextImport) {
    // The store as it was made before the two columns.
    store.ExecuteScript(
        "ALTER TABLE cs DROP COLUMN rota_completa; ALTER TABLE cs DROP COLUMN obs_completa");
    AddFlightWithoutWholeRoute();
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE rota LIKE '%UZ45%'"), 1);

    // A failed import leaves the store as it was, columns included.
    CarrierLine bad = CarrierLine{.voo = "GLO1002"};
    bad.eobt = "2400";
    EXPECT_EQ(ErrorOf([&] {
                  ImportCarrierFile(store,
                                    Write({CarrierLine{.voo = "GLO1001"}.Text(), bad.Text()}),
                                    GuardMode::kUnguarded);
              }),
              "'24:00' is not a valid time");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM pragma_table_info('cs') WHERE name LIKE "
                             "'%_completa'"),
              0);

    EXPECT_EQ(ImportCarrierFile(
                  store, Write({CarrierLine{.voo = "GLO1001"}.Text(), ContinuationLine("UZ37")}),
                  GuardMode::kUnguarded)
                  .rows,
              1);
    EXPECT_EQ(store.QueryText("SELECT rota_completa FROM cs WHERE linha = 2"),
              "DCT NAXOP UZ45 VUKIK DCT UZ37");
    // Flights stored earlier get NULL, not an empty text, in the new column. coalesce makes the
    // difference visible, and readers of the column must expect both a text and NULL.
    EXPECT_EQ(store.QueryText("SELECT coalesce(rota_completa, 'nada') FROM cs WHERE linha = 1"),
              "nada");
}

TEST_F(ImportFile, AFlightLineLongerThanItsLayoutIsStoredAsItsFirst139Characters) {
    const std::string line = CarrierLine{.voo = "GLO1001"}.Text();
    // The first line is filled up to exactly the longest length the reader accepts; the second is
    // the same flight cut at the end of its layout.
    const auto path =
        Write({line + std::string(kMaxLineLength - line.size(), 'x'), line.substr(0, 139)});
    EXPECT_EQ(ImportCarrierFile(store, path, GuardMode::kUnguarded).rows, 2);
    // All thirteen columns are joined into one text, so a single distinct value means the two rows
    // agree in each of them. A NULL in a column would make the whole text NULL, which
    // count(DISTINCT) leaves out.
    EXPECT_EQ(store.QueryInt(
                  "SELECT count(DISTINCT desde || ate || dias || voo || tipo || dep || eobt || "
                  "vel || fl || rota || dest || eet || obs) FROM cs"),
              1);
}

TEST_F(ImportFile, TheLastLineWithoutLineEndIsStored) {
    const std::string bytes =
        CarrierLine{.voo = "GLO1001"}.Text() + "\r\n" + CarrierLine{.voo = "GLO1002"}.Text();
    WriteFile(dir / "GLO-CS.TXT", bytes);
    EXPECT_EQ(ImportCarrierFile(store, dir / "GLO-CS.TXT", GuardMode::kUnguarded).rows, 2);
    EXPECT_EQ(Voos(), (std::vector<std::string>{"GLO1001", "GLO1002"}));
}

// A file without flights is a normal result with zero rows, not an error, even when unguarded.
// With Ctrl+Z as the first byte, the complete flight line behind it must not be stored.
TEST_F(ImportFile, FilesWithoutFlightsAddNothing) {
    std::string garbage(4096, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        if (i % 7) garbage[i] = static_cast<char>((i * 37 + 11) % 256);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"headers only", "\r\n   Planos de Voo Repetitivos\r\nCIA: GLO\r\n-----\r\n"},
        {"NUL bytes", std::string(1000, '\0')},
        {"Ctrl+Z before the flights", "\x1a" + CarrierLine{.voo = "GLO1001"}.Text()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir / "GLO-CS.TXT", c.bytes);
        EXPECT_EQ(ImportCarrierFile(store, dir / "GLO-CS.TXT", GuardMode::kUnguarded).rows, 0);
    }
    EXPECT_EQ(CountFlights(store), 0);
}

TEST_F(ImportFile, GarbageIsDroppedWhenGuardedAndRefusedWhole) {
    // Lines whose 4th byte is a digit but whose times are noise.
    std::string garbage;
    for (int i = 0; i < 3000; ++i) {
        // The remainder gives 0, 1 or 2 in column 4, enough for the line to count as a flight, so
        // the noise gets as far as the time conversion and is not just passed over.
        garbage += std::string("   ") + static_cast<char>('0' + i % 3);
        for (int k = 0; k < 20 + i % 150; ++k) {
            const char c = static_cast<char>((i * 131 + k * 17) % 256);
            // A CR or LF among the noise would change where the lines end, so these bytes become a
            // letter.
            garbage += (c == '\n' || c == '\r' || c == 26) ? 'Z' : c;
        }
        garbage += (i % 5) ? "\r\n" : "\n";
    }
    WriteFile(dir / "GLO-CS.TXT", garbage + CarrierLine{.voo = "GLO1001"}.Text());
    AddFlight(store, {});
    const CarrierFileImport guarded =
        ImportCarrierFile(store, dir / "GLO-CS.TXT", GuardMode::kGuarded);
    EXPECT_EQ(guarded.rows, 1);
    EXPECT_GT(guarded.dropped, 2900);
    EXPECT_NE(guarded.firstDropped.find("is not a valid time"), std::string::npos);
    EXPECT_NE(ErrorOf([&] {
                  // The same file in the other mode stops at the first bad line. The count below
                  // shows that this second run added nothing, not even the good flight at the end.
                  ImportCarrierFile(store, dir / "GLO-CS.TXT", GuardMode::kUnguarded);
              }).find("is not a valid time"),
              std::string::npos);
    EXPECT_EQ(CountFlights(store), 2);  // the earlier flight and the guarded file's one
}

// In guarded mode an error in a line costs that line alone. The counts and the text of the first
// error are the report; the text is the same one the unguarded import would have thrown.
TEST_F(ImportFile, GuardedDropsABadLineAndStoresTheNext) {
    CarrierLine bad = CarrierLine{.voo = "GLO1002"};
    bad.eet = "01X5";
    const auto path = Write(
        {CarrierLine{.voo = "GLO1001"}.Text(), bad.Text(), CarrierLine{.voo = "GLO1003"}.Text()});
    const CarrierFileImport result = ImportCarrierFile(store, path, GuardMode::kGuarded);
    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(result.dropped, 1);
    EXPECT_EQ(result.firstDropped, "'01:X5' is not a valid time");
    EXPECT_EQ(Voos(), (std::vector<std::string>{"GLO1001", "GLO1003"}));
}

TEST_F(ImportFile, UnguardedFailsAtABadLineAndStoresNothingOfTheFile) {
    AddFlight(store, {});
    CarrierLine bad = CarrierLine{.voo = "GLO1002"};
    bad.eobt = "2400";
    const auto path = Write(
        {CarrierLine{.voo = "GLO1001"}.Text(), bad.Text(), CarrierLine{.voo = "GLO1003"}.Text()});
    EXPECT_EQ(ErrorOf([&] { ImportCarrierFile(store, path, GuardMode::kUnguarded); }),
              "'24:00' is not a valid time");
    // The first line of the file carries the number GLO1001 too, so a single entry proves that its
    // row was undone; had it stayed, the list would show the number twice.
    EXPECT_EQ(Voos(), (std::vector<std::string>{"GLO1001"}));  // only the flight from before
    EXPECT_EQ(store.QueryText("SELECT dep FROM cs"), "SBRJ");
}

// Guarding covers the lines of a file, not the file itself: if it cannot be opened, even the
// guarded import ends with an error instead of reporting zero rows.
TEST_F(ImportFile, OpenErrorsEndTheImportInBothModes) {
    for (GuardMode mode : {GuardMode::kUnguarded, GuardMode::kGuarded}) {
        EXPECT_EQ(ErrorOf([&] { ImportCarrierFile(store, dir / "rpl" / "GLO-CS.TXT", mode); }),
                  "Invalid filename");
        std::filesystem::create_directories(dir / "rpl");
        EXPECT_EQ(ErrorOf([&] { ImportCarrierFile(store, dir / "rpl" / "GLO-CS.TXT", mode); }),
                  "File not found");
        // The folder is removed again so that the second mode also starts with the missing folder.
        std::filesystem::remove_all(dir / "rpl");
    }
}

TEST_F(ImportFile, AStoreThatRefusesRowsEndsEvenAGuardedImport) {
    const auto path =
        Write({CarrierLine{.voo = "GLO1001"}.Text(), CarrierLine{.voo = "GLO1002"}.Text()});
    store.Execute("PRAGMA query_only = 1");
    EXPECT_EQ(ErrorOf([&] { ImportCarrierFile(store, path, GuardMode::kGuarded); }),
              "attempt to write a readonly database");
    store.Execute("PRAGMA query_only = 0");
    EXPECT_EQ(CountFlights(store), 0);
}

// The count reported is what the store holds: a trigger of the store's own may drop rows.
TEST_F(ImportFile, TheRowsReportedAreTheRowsStored) {
    // RAISE(IGNORE) skips the row without an error, so the insert appears to succeed. Counting the
    // statements that ran would give 10 here.
    store.ExecuteScript(
        "CREATE TRIGGER no_tam BEFORE INSERT ON cs WHEN NEW.voo LIKE 'TAM%' "
        "BEGIN SELECT RAISE(IGNORE); END");
    std::vector<std::string> lines;
    // The numbers 0, 3, 6 and 9 become TAM flights, which the trigger drops, so 6 of the 10 rows
    // remain.
    for (int i = 0; i < 10; ++i)
        lines.push_back(
            CarrierLine{.voo = (i % 3 ? "GLO" : "TAM") + std::to_string(1000 + i)}.Text());
    const auto path = Write(lines);
    const CarrierFileImport imported = ImportCarrierFile(store, path, GuardMode::kGuarded);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs"), 6);
    EXPECT_EQ(imported.rows, 6);
}

TEST_F(ImportFile, ReportsProgressEveryFewThousandLines) {
    std::vector<std::string> lines(10000, CarrierLine{.voo = "GLO1001"}.Text());
    const auto path = Write(lines);
    std::vector<std::uint64_t> ticks;
    ImportCarrierFile(store, path, GuardMode::kGuarded,
                      [&](std::uint64_t n) { ticks.push_back(n); });
    // The callback runs at each multiple of 4096. The 1808 lines after 8192 bring no further call,
    // so a caller cannot take the last value for the total.
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{4096, 8192}));
    EXPECT_EQ(CountFlights(store), 10000);
}

TEST(FindCarrierFile, MatchesTheNameWithoutRegardToLetterCase) {
    TempDir dir;
    std::filesystem::create_directories(dir / "rpl");
    WriteFile(dir / "rpl" / "VRG-CS.TXT", "x");
    WriteFile(dir / "rpl" / "glo-cs.txt", "x");
    WriteFile(dir / "rpl" / "Tam-Cs.Txt", "x");
    // The searched name is contained in this one but is not all of it. The whole name has to
    // match, so a partly written file is not picked up.
    WriteFile(dir / "rpl" / ".vrg-cs.txt.1234.part", "x");
    EXPECT_EQ(FindCarrierFile(dir / "rpl", "vrg-cs.txt"), dir / "rpl" / "VRG-CS.TXT");
    EXPECT_EQ(FindCarrierFile(dir / "rpl", "GLO-CS.TXT"), dir / "rpl" / "glo-cs.txt");
    EXPECT_EQ(FindCarrierFile(dir / "rpl", "TAM-CS.TXT"), dir / "rpl" / "Tam-Cs.Txt");
    // When nothing matches, or the folder does not exist, the path comes back as it was asked for
    // and no error is raised; the failure then appears when that path is opened, with its usual
    // text.
    EXPECT_EQ(FindCarrierFile(dir / "rpl", "ONE-CS.TXT"), dir / "rpl" / "ONE-CS.TXT");
    EXPECT_EQ(FindCarrierFile(dir / "none", "ONE-CS.TXT"), dir / "none" / "ONE-CS.TXT");
    // The exact name wins when both spellings are there.
    WriteFile(dir / "rpl" / "vrg-cs.txt", "x");
    // The answer must not depend on the order in which the folder lists its entries. The two
    // spellings can stand side by side only in a file system that tells letter case apart, which
    // this part of the test relies on.
    EXPECT_EQ(FindCarrierFile(dir / "rpl", "vrg-cs.txt"), dir / "rpl" / "vrg-cs.txt");
}

}  // namespace
}  // namespace rpl
