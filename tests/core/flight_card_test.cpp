// The flight card: its texts, the local times at both ends, the date it is for, and the
// flights it is asked for by number.
#include <gtest/gtest.h>

#include <map>

#include "core/planning/flight_card.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::AddFlight;
using testing::NewStore;
using testing::TempDir;

// Keyed by campo, so the order of the lines is lost and a repeated campo would keep its last
// valor. The tests read it with at(), which throws when a field is missing.
std::map<std::string, std::string> Fields(const FlightCard& card) {
    std::map<std::string, std::string> out;
    for (const auto& l : card.lines) out[l.campo] = l.valor;
    return out;
}

class Card : public ::testing::Test {
  protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it; members are initialised in that order and
    // destroyed in reverse, closing the store before its folder goes.
    Store store = NewStore(dir / "cs.sss");
    // A fixed day in place of the clock keeps the "next date" results the same whenever the tests
    // run.
    const sys_days today = sys_days(year(2026) / June / 22);  // a Monday
};

TEST_F(Card, LocalTimesAtBothEndsAcrossMidnightWithTheWholeRoute) {
    AddFlight(store, {.voo = "GLO1542",
                      .dep = "SBGR",
                      .dest = "SBEG",
                      .eobt = "21:30",
                      .eet = "03:31",
                      .tipo = "B38M/M",
                      .rota = "GERTU UM417 EVRIV DCT PUDKA DCT    ",
                      .dias = "0030500",
                      .obs = "EQPT/SDFGIJ4J5J7KRWY/LB1      ",
                      .desde = "260626",
                      .ate = "010726",
                      .vel = "N0457",
                      .fl = "360"});
    // Continuation lines gave the store the rest of the route and remarks.
    store.Execute("UPDATE cs SET rota_completa = ?, obs_completa = ?",
                  {std::string("GERTU UM417 EVRIV DCT PUDKA DCT MATNA DCT IRUMO"),
                   std::string("EQPT/SDFGIJ4J5J7KRWY/LB1 PBN/B1C1D1O1S2 EET/SBAZ0142")});
    const auto card = BuildFlightCard(
        store, 1, CardRequest{3, false, sys_days(year(2026) / June / 26), CardAnchor::Departure},
        today);
    ASSERT_TRUE(card);
    const auto f = Fields(*card);
    // Guarulhos is UTC-3, Manaus UTC-4: 21:30Z is 18:30 there; 01:01Z the next day is 21:01
    // of the same local day in Manaus.
    const std::map<std::string, std::string> expected = {
        {"voo", "GLO1542"},
        {"empresa", "GLO"},
        {"tipo", "B38M"},
        {"esteira", "M"},
        {"origem", "SBGR"},
        {"partida", "18:30"},
        {"partida_data", "26/06/2026"},
        {"partida_utc", "21:30"},
        {"origem_fuso", "America/Sao_Paulo (UTC-03:00)"},
        {"destino", "SBEG"},
        {"chegada", "21:01"},
        {"chegada_data", "26/06/2026"},
        {"chegada_utc", "01:01"},
        {"destino_fuso", "America/Manaus (UTC-04:00)"},
        {"duracao", "03:31"},
        {"distancia_nm", "1456"},
        {"velocidade", "N0457"},
        {"nivel", "360"},
        {"rota", "GERTU UM417 EVRIV DCT PUDKA DCT MATNA DCT IRUMO"},
        {"observacoes", "EQPT/SDFGIJ4J5J7KRWY/LB1 PBN/B1C1D1O1S2 EET/SBAZ0142"},
        {"validade", "26/06/2026 a 01/07/2026"},
        {"dias", "qua sex"},
    };
    for (const auto& [campo, valor] : expected) EXPECT_EQ(f.at(campo), valor) << campo;
    EXPECT_FALSE(f.at("origem_nome").empty());
    EXPECT_NE(card->Text().find("Rota: GERTU UM417 EVRIV DCT PUDKA DCT MATNA DCT IRUMO\n"),
              std::string::npos);
    EXPECT_EQ(card->Tsv().substr(0, 12), "voo\tGLO1542\n");
    EXPECT_EQ(card->dispatch.date, "26JUN26");
    EXPECT_EQ(card->dispatch.departureUtcMinutes, 21 * 60 + 30);
    EXPECT_EQ(card->dispatch.elapsedMinutes, 3 * 60 + 31);
}

// The asked date is read in the time mode in force, as every query reads it: at Fuso, or at the
// departure's zone in aerodromo mode. The card shows each end in its own zone.
TEST_F(Card, TheDateIsReadInTheTimeModeInForce) {
    AddFlight(store, {.dep = "SBGR",
                      .dest = "SBRJ",
                      .eobt = "02:30",
                      .dias = "1234567",
                      .desde = "250626",
                      .ate = "010726"});
    const sys_days the26th = sys_days(year(2026) / June / 26);
    struct Case {
        CardRequest view;
        const char* partidaData;
        const char* simbrief;
    } cases[] = {
        // 23:30 of the 26th at UTC-3 (Fuso 3, or Guarulhos' zone) is 02:30Z of the 27th.
        {CardRequest{3, false, the26th, CardAnchor::Departure}, "26/06/2026", "27JUN26"},
        {CardRequest{0, true, the26th, CardAnchor::Departure}, "26/06/2026", "27JUN26"},
        // At Fuso 0 the 26th is the UTC day: 02:30Z of the 26th, 23:30 of the 25th at Guarulhos.
        {CardRequest{0, false, the26th, CardAnchor::Departure}, "25/06/2026", "26JUN26"},
    };
    for (const Case& c : cases) {
        const auto card = BuildFlightCard(store, 1, c.view, today);
        ASSERT_TRUE(card);
        EXPECT_EQ(Fields(*card).at("partida"), "23:30");
        EXPECT_EQ(Fields(*card).at("partida_data"), c.partidaData);
        EXPECT_EQ(card->dispatch.date, c.simbrief);
        EXPECT_TRUE(card->operatesOnDate);
    }
}

// A card never names a day its line does not fly: two lines of one number, each valid on one
// day, are each the card of their own day.
TEST_F(Card, ACardIsForADayItsLineOperates) {
    AddFlight(store, {.voo = "GLO1146",
                      .dep = "SBGR",
                      .dest = "SBMG",
                      .eobt = "00:20",
                      .eet = "01:04",
                      .tipo = "B738/M",
                      .dias = "0000500",
                      .desde = "260626",
                      .ate = "260626"});
    AddFlight(store, {.voo = "GLO1146",
                      .dep = "SBGR",
                      .dest = "SBMG",
                      .eobt = "00:20",
                      .eet = "01:04",
                      .tipo = "B38M/M",
                      .dias = "0000060",
                      .desde = "270626",
                      .ate = "270626"});
    const sys_days the26th = sys_days(year(2026) / June / 26);
    const std::map<std::int64_t, sys_days> flies = {{1, the26th}, {2, the26th + days(1)}};
    struct Case {
        std::int64_t linha;
        CardRequest view;
        CardAnchor anchor;
        bool operates;
    } cases[] = {
        // The default mode at Fuso 0, "Voa em" 26/06: the 26th's line is the 26th's.
        {1, CardRequest{0, false, the26th, CardAnchor::Departure}, CardAnchor::Departure, true},
        {1, CardRequest{0, true, std::nullopt, CardAnchor::Departure}, CardAnchor::Departure, true},
        // At Guarulhos 00:20Z of the 27th is 21:20 of the 26th: the 27th's line flies then; the
        // 26th's does not fly on that date, and has no date after it.
        {2, CardRequest{0, true, the26th, CardAnchor::Departure}, CardAnchor::Departure, true},
        {1, CardRequest{0, true, the26th, CardAnchor::Departure}, CardAnchor::Departure, false},
        // A timetable's arrival, at 01:24Z: its date is the arrival's.
        {2, CardRequest{0, false, the26th + days(1), CardAnchor::Departure}, CardAnchor::Arrival,
         true},
        {2, CardRequest{0, false, the26th + days(1), CardAnchor::Departure}, CardAnchor::Departure,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linha);
        const auto card = BuildFlightCard(
            store, c.linha, {c.view.fuso, c.view.zoned, c.view.date, c.anchor}, today);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->operatesOnDate, c.operates);
        // Whatever was asked, the date shown and handed on is one the line flies.
        if (card->departureDay) {
            EXPECT_EQ(*card->departureDay, flies.at(c.linha));
        }
        EXPECT_EQ(card->departureDay.has_value(), c.operates);
    }
}

TEST_F(Card, UnknownAerodromesOpenValidityAndTheNextDateItFlies) {
    // Saturdays only, until further notice: from Monday the 22nd the next is the 27th.
    AddFlight(store, {.voo = "TAM3000",
                      .dep = "SXXA",
                      .dest = "SXXB",
                      .eobt = "10:00",
                      .dias = "0000060",
                      .desde = "010126",
                      .ate = "UFN   "});
    const auto card = BuildFlightCard(
        store, 1, CardRequest{3, false, std::nullopt, CardAnchor::Departure}, today);
    ASSERT_TRUE(card);
    const auto f = Fields(*card);
    EXPECT_EQ(f.at("origem_nome"), "");
    EXPECT_EQ(f.at("distancia_nm"), "") << "blank when an end is unknown";
    EXPECT_EQ(f.at("origem_fuso"), "desconhecido; fuso do usuário (UTC-03:00)");
    EXPECT_EQ(f.at("partida"), "07:00") << "the user's Fuso stands in";
    EXPECT_EQ(f.at("validade"), "01/01/2026 até nova ordem");
    EXPECT_EQ(f.at("dias"), "sáb");
    ASSERT_TRUE(card->departureDay);
    EXPECT_EQ(*card->departureDay, sys_days(year(2026) / June / 27));
    EXPECT_EQ(card->dispatch.date, "27JUN26");
    EXPECT_FALSE(BuildFlightCard(store, 99,
                                 CardRequest{3, false, std::nullopt, CardAnchor::Departure}, today))
        << "no such flight";

    // Past its validity: no date ahead, said so.
    const auto past =
        BuildFlightCard(store, 1, CardRequest{3, false, std::nullopt, CardAnchor::Departure},
                        sys_days(year(2027) / June / 22));
    store.Execute("UPDATE cs SET ate = '300626'");
    const auto ended = BuildFlightCard(
        store, 1, CardRequest{3, false, std::nullopt, CardAnchor::Departure}, today + days(10));
    ASSERT_TRUE(past && ended);
    EXPECT_TRUE(past->departureDay) << "until further notice it still flies";
    EXPECT_FALSE(ended->departureDay);
    EXPECT_EQ(Fields(*ended).at("partida_data"), "nenhuma a partir de hoje");
}

// The ids follow the order of insertion: 1 and 3 are the two GLO1 flights, 2 is GLO10.
TEST_F(Card, FlightsAreAskedForByTheirWholeNumber) {
    AddFlight(store, {.voo = "GLO1   ", .dep = "SBGR"});
    AddFlight(store, {.voo = "GLO10  ", .dep = "SBGR"});
    AddFlight(store, {.voo = "GLO1   ", .dep = "SBRJ"});
    // Letter case and the padding of the stored number do not count, and an empty aerodrome leaves
    // the departure open. GLO10 is not matched although it begins with GLO1.
    EXPECT_EQ(FlightsNumbered(store, "glo1", ""), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(FlightsNumbered(store, "GLO1", "SBRJ"), (std::vector<std::int64_t>{3}));
    EXPECT_TRUE(FlightsNumbered(store, "GLO", "").empty()) << "not a part of a number";
}

}  // namespace
}  // namespace rpl
