#pragma once

// A memo kept on one thread while scopes are open on it: the outermost scope makes it and removes it when it
// closes; a scope opened inside another finds the memo there and leaves it alone. The memo is reached through
// a thread_local pointer of the unit that owns it (nullptr while no scope is open).

// Makes the memo when none is open; returns whether the calling scope owns it (is the outermost one).
template <class T>
bool OpenOutermostMemo(T*& memo) {
  if (memo) return false;
  memo = new T;
  return true;
}

// Removes the memo when the closing scope is the one that made it.
template <class T>
void CloseOutermostMemo(T*& memo, bool owner) {
  if (!owner) return;
  delete memo;
  memo = nullptr;
}
