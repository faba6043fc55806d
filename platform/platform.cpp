// Anchor so the library is never empty.
