// Mutated memory-table CSV texts: every text either loads or raises EMemTableCsvError (nothing else, no
// half table), and whatever loads is written and read again to the same bytes. Random filter texts either
// parse or raise EMemTableError. Fixed seed, bounded rounds.
#include "uMemTableCsv.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The same format writes the seed text, reads its mutations and writes the result again; the name
// only labels failure messages.
struct Preset {
  const char* name;
  TMemTableCsvFormat format;
};

// Field order matters: the records appended below give their values by position, so a field
// inserted or moved here shifts them.
void declare(TMemTable& t) {
  t.addFieldDef("ident", TFieldType::String, 80);
  t.addFieldDef("n", TFieldType::Integer);
  t.addFieldDef("x", TFieldType::Float);
  t.addFieldDef("b", TFieldType::Boolean);
  t.addFieldDef("when", TFieldType::DateTime);
  t.addFieldDef("memo", TFieldType::Memo);
  t.addFieldDef("raw", TFieldType::Blob);
}

// Gives mutate a valid text to start from, written by the same code that the test later reads back
// with.
QByteArray seedText(const TMemTableCsvFormat& f) {
  TMemTable t;
  declare(t);
  t.addIndexDef({"byIdent", "ident;n", true, false, false});
  t.open();
  // Separators, quotes, a line break and a percent sign sit inside values, so the text holds
  // quoted or escaped content for the edits to break.
  t.appendRecord({"a;b,c", 1, 2.5, true, QDateTime(QDate(2020, 2, 29), QTime(23, 59, 1)),
                  "l1\r\nl2 \"q\" 100%", QByteArray("\x01\x02")});
  // Nulls here against the empty memo and blob of the next row, so that both kinds of missing
  // content reach the writer.
  t.appendRecord({"", QVariant(), -1e-7, false, QVariant(), QVariant(), QVariant()});
  t.appendRecord({"m² é", -2147483647, 1e300, QVariant(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "",
                  QByteArray()});
  return TMemTableCsv::saveToBytes(t, f);
}

// Works on its own copy, so the caller's base text stays intact for the next round. Applies 1 to 4
// edits, each on the result of the one before.
QByteArray mutate(QByteArray s, std::mt19937& rng) {
  // A list of single characters gets no terminator, so sizeof is exactly the number of entries and
  // the '\0' among them is a deliberate choice.
  static const char specials[] = {';', ',', '"', '%',    '\r',   '\n',   '\0', '@',
                                  'c', 'n', '0', '\xB2', '\xE9', '\xFF', ' '};
  const int steps = 1 + int(rng() % 4);
  for (int k = 0; k < steps; ++k) {
    // An earlier edit may have emptied the text; the test avoids a modulo by zero. Otherwise pos
    // is at most size - 1, so an insertion lands before an existing byte.
    const qsizetype pos = s.isEmpty() ? 0 : qsizetype(rng() % quint32(s.size()));
    switch (rng() % 6) {
      case 0:
        if (!s.isEmpty()) s[pos] = char(rng() % 256);
        break;
      case 1:
        s.insert(pos, specials[rng() % sizeof specials]);
        break;
      case 2:
        if (!s.isEmpty()) s.remove(pos, 1 + qsizetype(rng() % 8));
        break;
      case 3:
        s.truncate(pos);
        break;
      case 4:
        // Duplicates a run of 1 to 40 bytes from elsewhere in the text, cut short at its end. The
        // + 1 keeps the modulo valid for an empty text, where nothing is inserted.
        s.insert(pos, s.mid(qsizetype(rng() % quint32(s.size() + 1)), 1 + qsizetype(rng() % 40)));
        break;
      default:
        if (!s.isEmpty()) s[pos] = specials[rng() % sizeof specials];
        break;
    }
  }
  return s;
}

}  // namespace

TEST(FuzzMemTableCsv, MutatedTextsLoadWholeOrNotAtAll) {
  const Preset presets[] = {{"dico", csvDicoFormat()},           {"reference", csvRefTableFormat()},
                            {"glazing", csvGlazingFormat()},     {"adverts", csvAdvertsFormat()},
                            {"transport", csvTransportFormat()}, {"default", csvDefaultFormat()}};
  // One generator runs through all presets, so changing their order or the number of rounds
  // changes the texts that later presets get.
  std::mt19937 rng(20240611);
  int loaded = 0, refused = 0;
  for (const Preset& p : presets) {
    const QByteArray base = seedText(p.format);
    for (int round = 0; round < 4000; ++round) {
      const QByteArray text = mutate(base, rng);
      TMemTable t;
      // formats that store definitions start empty (the file makes the fields), others with the fields
      if (!p.format.loadDefinitions) declare(t);
      t.open();
      // A row already present lets the refusal check tell an untouched table from an emptied one.
      // Tables whose fields come from the text have none yet and start with no rows.
      if (t.fieldCount() > 0) t.appendRecord({"before"});
      const int rowsBefore = t.recordCount();
      try {
        TMemTableCsv::loadFromBytes(t, text, p.format, "fuzz");
      } catch (const EMemTableCsvError& e) {
        ++refused;
        // The wording is part of what is checked: rephrasing this message in the loader fails the
        // test.
        ASSERT_TRUE(e.message().contains("not loaded completely"))
            << p.name << ": " << e.message().toStdString();
        ASSERT_EQ(t.recordCount(), rowsBefore) << p.name;
        continue;
      } catch (const std::exception& e) {
        FAIL() << p.name << " round " << round << ": unexpected " << e.what();
      }
      ++loaded;
      QByteArray once, twice;
      try {
        once = TMemTableCsv::saveToBytes(t, p.format);
        TMemTable u;
        // The saved text carries no definitions in these formats, so the second table must get its
        // fields from the first.
        if (!p.format.loadDefinitions) u.copyStructureFrom(t);
        TMemTableCsv::loadFromBytes(u, once, p.format, "again");
        twice = TMemTableCsv::saveToBytes(u, p.format);
      } catch (const std::exception& e) {
        FAIL() << p.name << " round " << round << ": a loaded table did not round-trip: " << e.what() << "\n"
               << text.toPercentEncoding().constData();
      }
      // Compares the two saved texts, not the mutated input, which may spell the same values
      // differently.
      ASSERT_EQ(once, twice) << p.name << " round " << round;
    }
  }
  // Of 24000 texts both outcomes must be common; otherwise the edits are too mild or too harsh and
  // one branch goes nearly unchecked.
  EXPECT_GT(loaded, 100);
  EXPECT_GT(refused, 100);
}

TEST(FuzzMemTableCsv, RandomFilterTextsParseOrRaise) {
  TMemTable t;
  declare(t);
  t.open();
  t.appendRecord({"abc", 1, 1.5, true, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), "m", QVariant()});
  // An all-null row beside the filled one, so filters also meet nulls in every field.
  t.appendRecord({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
  t.setFiltered(true);
  // Valid words mixed with an unknown field, a lone quote and stray signs. The space after a piece
  // is left out about one time in three, so neighbours can fuse: "<" and "=" become "<=".
  const char* pieces[] = {"ident",   "n",  "x",    "b",    "when", "memo", "raw", "nosuch", "=", "<>", "<",
                          ">=",      "!=", "like", "not",  "and",  "or",   "is",  "null",   "(", ")",  "'a*'",
                          "'it''s'", "'",  "1",    "-2.5", "1e3",  "true", "[n]", "\"x\"",  "*", ";",  "%"};
  std::mt19937 rng(7);
  int parsed = 0;
  for (int round = 0; round < 4000; ++round) {
    QString text;
    const int n = 1 + int(rng() % 9);
    for (int k = 0; k < n; ++k)
      text += QString::fromUtf8(pieces[rng() % std::size(pieces)]) + (rng() % 3 ? " " : "");
    try {
      // The same table serves all rounds, so a refused text must leave it able to take the next
      // one.
      t.setFilterText(text);
      // Counted as soon as the text is accepted, even if counting the records then raises.
      ++parsed;
      (void)t.recordCount();
    } catch (const EMemTableError&) {
    } catch (const std::exception& e) {
      FAIL() << text.toStdString() << ": unexpected " << e.what();
    }
  }
  EXPECT_GT(parsed, 10);
}
