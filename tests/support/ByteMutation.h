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

}  // namespace fuzzsupport
