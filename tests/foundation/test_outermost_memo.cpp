/*
 * Checks that nested scopes on one thread share a single memo: the scope that finds the pointer
 * null creates the object and later deletes it, while inner scopes only use it.
 */
#include <gtest/gtest.h>

#include "uOutermostMemo.h"

namespace {

struct TCountingMemo {
  // Constructions minus destructions, so a second memo or a leaked one shows in the count.
  static inline int alive = 0;
  int value = 0;
  TCountingMemo() { ++alive; }
  ~TCountingMemo() { --alive; }
};

thread_local TCountingMemo* memo = nullptr;

struct TScope {
  // Remembers whether this scope made the memo; the destructor passes it back so that only the
  // maker removes it.
  bool owner = OpenOutermostMemo(memo);
  ~TScope() { CloseOutermostMemo(memo, owner); }
};

}  // namespace

TEST(OutermostMemo, InnerScopesShareTheMemoTheOutermostMakesAndRemoves) {
  ASSERT_EQ(memo, nullptr);
  {
    TScope outer;
    EXPECT_TRUE(outer.owner);
    ASSERT_NE(memo, nullptr);
    memo->value = 7;
    {
      TScope inner;
      EXPECT_FALSE(inner.owner);
      EXPECT_EQ(memo->value, 7);
      memo->value = 8;
    }
    ASSERT_NE(memo, nullptr);  // the inner scope left it to the outer one
    EXPECT_EQ(memo->value, 8);
    EXPECT_EQ(TCountingMemo::alive, 1);
  }
  EXPECT_EQ(memo, nullptr);
  EXPECT_EQ(TCountingMemo::alive, 0);
  {
    TScope again;  // a later scope starts afresh
    EXPECT_TRUE(again.owner);
    EXPECT_EQ(memo->value, 0);
  }
  EXPECT_EQ(TCountingMemo::alive, 0);
}
