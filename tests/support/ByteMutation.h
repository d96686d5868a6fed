#pragma once

// Random edits of a file's bytes for the fuzz tests: each call makes one to four edits — a byte overwritten,
// a byte of the pool inserted, up to eight bytes removed, or the rest cut off.

#include <QByteArray>

#include <cstddef>
#include <random>

namespace fuzzsupport {

template <std::size_t N>
QByteArray MutateBytes(const QByteArray& in, std::mt19937& rng, const char (&pool)[N]) {
  QByteArray b = in;
  const int edits = 1 + int(rng() % 4);
  for (int i = 0; i < edits; ++i) {
    const int pos = b.isEmpty() ? 0 : int(rng() % b.size());
    switch (rng() % 4) {
      case 0:
        if (!b.isEmpty()) b[pos] = char(rng() % 256);
        break;
      case 1:
        b.insert(pos, pool[rng() % (N - 1)]);
        break;
      case 2:
        if (!b.isEmpty()) b.remove(pos, 1 + int(rng() % 8));
        break;
      default:
        b.truncate(pos);
        break;
    }
  }
  return b;
}

// Larger edits of a text format's bytes: each call makes one to eight edits — the rest cut off, a byte
// overwritten, one of the format's pieces inserted, up to forty bytes removed, or up to two hundred bytes of
// the data copied in elsewhere.
template <std::size_t N>
QByteArray MutateWithPieces(QByteArray data, std::mt19937& rng, const QByteArray (&pieces)[N]) {
  const int steps = 1 + int(rng() % 8);
  for (int s = 0; s < steps; ++s) {
    const int pos = data.isEmpty() ? 0 : int(rng() % (data.size() + 1));
    switch (rng() % 5) {
      case 0:
        data.truncate(pos);
        break;
      case 1:
        if (!data.isEmpty()) data[pos % data.size()] = char(rng() & 0xFF);
        break;
      case 2:
        data.insert(pos, pieces[rng() % N]);
        break;
      case 3:
        data.remove(pos, int(rng() % 40));
        break;
      default:
        data.insert(pos, data.mid(int(rng() % (data.size() + 1)), int(rng() % 200)));
        break;
    }
  }
  return data;
}

}  // namespace fuzzsupport
