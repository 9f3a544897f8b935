/*
 * Checks the settings file at byte level and through the functions that load it. Most tests start
 * from a new temporary folder, put raw bytes in rpl_zavok.ini, call one of the save functions or
 * IniFile, then compare either the bytes on disk or the values loaded again. Text is UTF-8 in the
 * program and Windows-1252 in the file, so accented letters appear as escapes such as \xE7 in the
 * bytes and as themselves in loaded values. The tests of StrToInt, StoredFuso and ParseFuso use no
 * file: they fix which texts count as an offset and how a refusal is worded.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "core/error.h"
#include "core/queries/page_memory.h"
#include "core/settings/ini_file.h"
#include "core/settings/last_leg.h"
#include "core/settings/settings.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::ReadFile;
using testing::WriteFile;

using testing::TempDir;

TEST(Settings, FreshFileIsWrittenByteExactInWindows1252) {
    TempDir dir;
    const auto file = dir / "rpl_zavok.ini";
    SaveOffset(file, "3");
    // SaveOffset is given the text alone; Numero=2 and the last key's 1 come from the function
    // itself. \xE7\xE3 are the single Windows-1252 bytes of "çã", which UTF-8 would write as four.
    EXPECT_EQ(ReadFile(file), "[Dados]\r\nNumero=2\r\nTexto=3\r\nCondi\xE7\xE3o=1\r\n");
}

TEST(Settings, ExistingFileIsUpdatedKeyByKeyKeepingTheRest) {
    TempDir dir;
    const auto file = dir / "rpl_zavok.ini";
    WriteFile(file,
              "[Outra]\r\nchave=valor \xE9\r\n\r\n[Dados]\r\nNumero=7\r\nExtra=x\r\nTexto=1\r\n");
    // Two of the three keys exist and are changed where they stand, with Extra still between them.
    // The third is absent, so its line is added after the section's last key.
    SaveSettings(file, {.numero = 2, .texto = "5", .condicao = true});
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("[Outra]\r\nchave=valor \xE9\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Numero=2\r\nExtra=x\r\nTexto=5\r\nCondi\xE7\xE3o=1\r\n"),
              std::string::npos)
        << text;
    // The old value must be gone: a second Numero line beside the old one would pass the searches
    // above.
    EXPECT_EQ(text.find("Numero=7"), std::string::npos);
}

TEST(Settings, ACarriageReturnInsideAnotherSectionsNameSurvivesTheSave) {
    // Found by the fuzzer: dropping that CR on saving turned "[D\rados]" into a second
    // "[Dados]", whose keys then shadowed the ones just written.
    TempDir dir;
    const auto file = dir / "rpl_zavok.ini";
    // The bracketed name with the CR inside is not Dados, so its two keys must stay unread. They
    // hold 7 and 0 where the save writes 2 and 1, so a mix-up of the sections shows in either
    // value.
    WriteFile(file, "[Dados]\r\nTexto=1\r\n[D\rados]\nNumero=7\nCondi\xE7\xE3o=0\n");
    SaveSettings(file, {.numero = 2, .texto = "5", .condicao = true});
    const Settings settings = LoadSettings(file);
    EXPECT_EQ(settings.numero, 2);
    EXPECT_EQ(settings.texto, "5");
    EXPECT_TRUE(settings.condicao);
}

TEST(Settings, ReadingKeepsTheDefaultsOfWhatIsAbsent) {
    struct Case {
        const char* what;
        const char* file;  // nullptr: no file
        int numero;
        std::string texto;
        bool condicao;
    };
    // The default of each field is 0, empty or false, and one bad key does not spoil the others:
    // with Numero=x and Texto=A, numero stays 0 while texto becomes "A", because loading does not
    // check that texto is a number. Names match in either case, blanks around the equals sign and
    // at the end are dropped, and the byte \xE9 comes back as UTF-8 "é".
    const Case cases[] = {
        {"no file", nullptr, 0, "", false},
        {"no section", "[Outra]\r\nTexto=4\r\n", 0, "", false},
        {"all keys", "[Dados]\r\nNumero=2\r\nTexto=3\r\nCondi\xE7\xE3o=1\r\n", 2, "3", true},
        {"LF only, other case, blanks", "[dados]\nnumero = 2\ntexto = 9 \n", 2, "9", false},
        {"bad numbers keep defaults", "[Dados]\r\nNumero=x\r\nTexto=A\r\nCondi\xE7\xE3o=sim\r\n", 0,
         "A", false},
        {"accented text", "[Dados]\r\nTexto=\xE9\r\n", 0, "é", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto file = dir / "rpl_zavok.ini";
        // A null entry leaves the folder empty, so the load meets a missing file.
        if (c.file) WriteFile(file, c.file);
        const Settings settings = LoadSettings(file);
        EXPECT_EQ(settings.numero, c.numero);
        EXPECT_EQ(settings.texto, c.texto);
        EXPECT_EQ(settings.condicao, c.condicao);
    }
}

TEST(Settings, ServerComesFromItsOwnSectionElseTheDefault) {
    TempDir dir;
    const auto file = dir / "rpl_zavok.ini";
    // The file does not exist yet, which counts as an absent key and not as an error.
    EXPECT_EQ(LoadServerSetting(file, "http://www.cgna.gov.br"), "http://www.cgna.gov.br");
    WriteFile(file, "[Dados]\r\nTexto=3\r\n[Download]\r\nServidor=http://127.0.0.1:8080\r\n");
    EXPECT_EQ(LoadServerSetting(file, "http://www.cgna.gov.br"), "http://127.0.0.1:8080");
    SaveOffset(file, "4");  // saving the offset keeps the server
    // The fallback is now "x", so a server lost in the save could not be mistaken for the stored
    // one.
    EXPECT_EQ(LoadServerSetting(file, "x"), "http://127.0.0.1:8080");
}

TEST(Settings, UnwritableFileIsAnError) {
    TempDir dir;
    const auto file = dir / "sub" / "rpl_zavok.ini";  // the folder does not exist
    EXPECT_THROW(SaveOffset(file, "3"), Error);
}

TEST(Settings, StrToIntAcceptsIntegersAndNamesWhatItRefuses) {
    // One sign and a leading blank are accepted.
    const std::pair<const char*, int> good[] = {
        {"3", 3}, {"0", 0}, {"-2", -2}, {"+4", 4}, {" 7", 7}};
    for (auto [text, value] : good) EXPECT_EQ(StrToInt(text), value) << text;
    // The refusals cover no digits, a doubled sign, anything after the digits (even a blank) and a
    // value too large for a 32-bit int. The message quotes the text exactly as given.
    for (const char* bad : {"", "A", "3A", "++3", "3 ", "99999999999"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

// The two functions differ only on the empty text: StoredFuso takes it as 0, ParseFuso throws.
TEST(Settings, TheStoredOffsetIsZeroWhenEmptyAndATypedOneMustBeAnInteger) {
    EXPECT_EQ(StoredFuso(""), 0);
    EXPECT_EQ(StoredFuso("3"), 3);
    EXPECT_EQ(StoredFuso("-2"), -2);
    EXPECT_THROW(StoredFuso("A"), Error);
    EXPECT_EQ(ParseFuso("3"), 3);
    EXPECT_THROW(ParseFuso(""), Error);  // leaving the edit empty is refused
}

// An offset is a decimal integer of a real zone: beyond that the projection blanked every time.
TEST(Settings, AnOffsetOutsideTheWorldsZonesIsRefusedLikeANonNumber) {
    // Both ends of the range, -14 and 14, are themselves accepted.
    for (const char* good : {"-14", "14", "0", "+3", " 3"}) {
        SCOPED_TRACE(good);
        EXPECT_NO_THROW(ParseFuso(good));
    }
    // 15 and -15 lie one step outside the range. 70000000 fits an int and is refused for its size,
    // while 2147483648 is one more than a 32-bit int can hold. 1e1 and 3.0 would be 10 and 3, both
    // in range, so it is their spelling that is refused.
    for (const char* bad : {"15", "-15", "70000000", "2147483648", "0x10", "1e1", "3.0"}) {
        SCOPED_TRACE(bad);
        try {
            ParseFuso(bad);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(bad) + "' is not a valid integer value");
        }
        // A stored offset has the same limits as a typed one.
        EXPECT_THROW(StoredFuso(bad), Error);
    }
}

TEST(Settings, LoadingKeepsTheGivenDefaultsOfAbsentKeys) {
    TempDir dir;
    const auto file = dir / "rpl_zavok.ini";
    WriteFile(file, "[Dados]\r\nTexto=3\r\n");
    // 7 and true differ from the built-in 0 and false, so the checks can tell the caller's
    // defaults from the built-in ones. Texto is in the file and wins over the given "1".
    const Settings settings = LoadSettings(file, {.numero = 7, .texto = "1", .condicao = true});
    EXPECT_EQ(settings.numero, 7);
    EXPECT_EQ(settings.texto, "3");
    EXPECT_TRUE(settings.condicao);
}

// A save changes the value of the key it writes, or adds its line, and leaves every other byte
// of the file as it was on disk: a NUL, a line it cannot read, a duplicate, a missing line end.
TEST(Settings, ASaveChangesOnlyTheKeyItWritesInTheBytesOnDisk) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string before;
        const char *section, *key, *value;
        std::string after;
    };
    const std::string rest = "[Download]\r\nModelo=m\r\n[Janela]\r\nLargura=700\r\n"s;
    // Texts holding a NUL need the s suffix, since a plain literal turned into a string would end
    // at that NUL. "\0003" is a NUL followed by the digit 3, because an octal escape takes at most
    // three digits. A key is changed where it is read from: the last of two duplicates, or a later
    // section of the same name. Only a key found nowhere adds a line, and a missing section is
    // added at the end after an empty line.
    const Case cases[] = {
        {"a NUL before other sections", "[Dados]\r\nTexto=3\r\nNumero=2\0x\r\n"s + rest, "Sorteio",
         "Ultimo", "SBGR",
         "[Dados]\r\nTexto=3\r\nNumero=2\0x\r\n"s + rest + "\r\n[Sorteio]\r\nUltimo=SBGR\r\n"},
        {"a NUL in the value written", "[Dados]\r\nTexto=\0003\r\n"s + rest, "Dados", "Texto", "5",
         "[Dados]\r\nTexto=5\r\n"s + rest},
        {"a key written twice: the last is the one read", "[Dados]\r\nTexto=1\r\nTexto=2\r\n",
         "Dados", "Texto", "5", "[Dados]\r\nTexto=1\r\nTexto=5\r\n"},
        {"odd lines, a comment, blanks, LF alone",
         "lixo\r\n[dados]\r\n; coment\xE1rio\r\n  Texto = 3  \r\n\r\n[Outra]\nx=1", "Dados",
         "Texto", "4", "lixo\r\n[dados]\r\n; coment\xE1rio\r\n  Texto = 4  \r\n\r\n[Outra]\nx=1"},
        {"a new key after the section's last, before a blank line",
         "[Dados]\r\nTexto=3\r\n\r\n[Download]\r\nModelo=m\r\n", "Dados", "Hora", "fuso",
         "[Dados]\r\nTexto=3\r\nHora=fuso\r\n\r\n[Download]\r\nModelo=m\r\n"},
        {"a new key after a last line without its end", "[Dados]\r\nTexto=3", "Dados", "Hora",
         "fuso", "[Dados]\r\nTexto=3\r\nHora=fuso\r\n"},
        {"a section of the same name later", "[Dados]\r\nTexto=3\r\n[X]\r\n[DADOS]\r\nNumero=1\r\n",
         "Dados", "Numero", "2", "[Dados]\r\nTexto=3\r\n[X]\r\n[DADOS]\r\nNumero=2\r\n"},
        {"a UTF-8 signature before the first section", "\xEF\xBB\xBF[Dados]\r\nTexto=3\r\n",
         "Dados", "Texto", "4", "\xEF\xBB\xBF[Dados]\r\nTexto=4\r\n"},
        {"an accented key in Windows-1252", "[Dados]\r\nCondi\xE7\xE3o=0\r\n", "Dados", "Condição",
         "1", "[Dados]\r\nCondi\xE7\xE3o=1\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir / "rpl_zavok.ini";
        WriteFile(file, c.before);
        {
            // The block ends this IniFile before the file is read back.
            IniFile ini(file);
            ini.Write(c.section, c.key, c.value);
            ini.Save();
        }
        EXPECT_EQ(ReadFile(file), c.after) << c.what;
        // A second IniFile parses the saved bytes, which shows that the line changed is also the
        // one a reader finds.
        EXPECT_EQ(IniFile(file).Read(c.section, c.key), std::optional<std::string>(c.value))
            << c.what;
    }
}

// The sections after a NUL stay readable and survive the program's own saves.
TEST(Settings, SectionsAfterANulSurviveTheSavesOfADraw) {
    TempDir dir;
    const auto file = dir / "rpl_zavok.ini";
    // The length is explicit because the constructor would otherwise stop at the NUL, after 20
    // bytes. The three sections take 23, 38 and 23 bytes, 84 in all; a change to the text must
    // change this number too.
    WriteFile(file, std::string("[Dados]\r\nTexto=3\r\nx=\0\r\n[Download]\r\nModelo=m\r\n"
                                "Companhias=GLO\r\n[Janela]\r\nLargura=700\r\n",
                                84));
    SaveLastDestination(file, "SBGR");
    SaveOffset(file, "2");
    EXPECT_EQ(LoadPublicationSetting(file).modelo, "m");
    EXPECT_EQ(LoadPublicationSetting(file).companhias, "GLO");
    EXPECT_EQ(LoadLastDestination(file), "SBGR");
    EXPECT_EQ(LoadSettings(file).texto, "2");
    EXPECT_NE(ReadFile(file).find("[Janela]\r\nLargura=700\r\n"), std::string::npos);
}

// The search pages keep their choices at each search: a file that already holds them is left
// alone (no rewrite, no sync), a change is written as before, and one that cannot be written
// still gives its warning.
TEST(Settings, ThePagesChoicesAreWrittenOnlyWhenTheyChange) {
    using Keep = std::function<std::optional<std::string>(const std::filesystem::path&)>;
    // The text is captured by value because the returned function runs long after this call has
    // ended.
    const auto plan = [](std::string from) -> Keep {
        return [from](const std::filesystem::path& f) {
            PlanTexts texts;
            texts.from = from;
            texts.airline = "GLO";
            return KeepPlanTexts(f, texts);
        };
    };
    const auto route = [](bool whole) -> Keep {
        return [whole](const std::filesystem::path& f) { return KeepWholeRoute(f, whole); };
    };
    // These are the choices plan("SBGR") and route(true) give, with the unset texts present as
    // empty values, so keeping them again is no change.
    const std::string held =
        "[Dados]\r\nTexto=3\r\n\r\n[Planejar]\r\nDe=SBGR\r\nPara=\r\nEmpresa=GLO\r\n"
        "Tipo=\r\nPartida=\r\nDuracaoAte=\r\nNmAte=\r\nRota=\r\n\r\n[Rota]\r\nCompleta=1\r\n";
    // Works on a copy of held. The searched text must occur in it, otherwise replace throws
    // out_of_range.
    const auto changed = [&held](std::string_view from, std::string_view to) {
        std::string bytes = held;
        return bytes.replace(bytes.find(from), from.size(), to);
    };
    struct Case {
        const char* what;
        Keep keep;
        std::string after;  // held when nothing changed
    };
    const Case cases[] = {
        {"the same plan texts", plan("SBGR"), held},
        {"another origin", plan("SBSP"), changed("De=SBGR", "De=SBSP")},
        {"the same route choice", route(true), held},
        {"the route choice off", route(false), changed("Completa=1", "Completa=0")},
    };
    // A save that changes something puts a new file at the path, so the inode differs afterwards.
    // An equal inode shows that nothing was rewritten, which equal bytes alone could not.
    const auto inode = [](const std::filesystem::path& f) {
        struct stat st {};
        EXPECT_EQ(stat(f.c_str(), &st), 0);
        return st.st_ino;
    };
    for (const Case& c : cases) {
        const bool change = c.after != held;
        {
            TempDir dir;
            const auto file = dir / "rpl_zavok.ini";
            WriteFile(file, held);
            const auto before = inode(file);
            EXPECT_EQ(c.keep(file), std::nullopt) << c.what;
            EXPECT_EQ(ReadFile(file), c.after) << c.what;
            EXPECT_EQ(inode(file) != before, change) << c.what;
        }
        // A file with a second name is not replaced: a change gives the warning; what the file
        // holds already stays kept.
        TempDir dir;
        const auto file = dir / "rpl_zavok.ini";
        WriteFile(file, held);
        // The second name gives the file a link count of two, the condition under which a save
        // declines to replace it.
        std::filesystem::create_hard_link(file, dir / "outro.ini");
        const std::optional<std::string> warning = c.keep(file);
        EXPECT_EQ(warning.has_value(), change) << c.what;
        if (warning) {
            // rfind from position 0 can match only at the start, so this is a prefix check; the
            // cause that follows is left open.
            EXPECT_EQ(warning->rfind("A escolha não foi guardada em rpl_zavok.ini: ", 0), 0u)
                << *warning;
        }
        EXPECT_EQ(ReadFile(file), held) << c.what;
    }
}

TEST(Settings, ALineBreakInAValueIsRefused) {
    TempDir dir;
    const auto file = dir / "rpl_zavok.ini";
    WriteFile(file, "[Dados]\r\nTexto=3\r\n");
    IniFile ini(file);
    // Written as it is, this value would add a second [Dados] whose Texto=9 would be the one read.
    EXPECT_THROW(ini.Write("Dados", "Texto", "1\n[Dados]\nTexto=9"), Error);
    EXPECT_THROW(ini.Write("Da\rdos", "Texto", "1"), Error);
    // Saving after both refusals shows that a throwing Write leaves nothing behind to be written.
    ini.Save();
    EXPECT_EQ(ReadFile(file), "[Dados]\r\nTexto=3\r\n");
}

}  // namespace
}  // namespace rpl
