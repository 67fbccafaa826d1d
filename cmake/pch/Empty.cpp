// Compiles the precompiled headers; it has nothing of its own.
