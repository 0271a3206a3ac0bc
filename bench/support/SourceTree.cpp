// The source tree, for benchmarks that start a stand-in server or read a
// fixture from it. Kept in a file of its own: the absolute path differs
// between clones, so only this small compile can't be shared through the
// compiler cache.
const char* BenchSourceTree() {
    return BELLWICK_SOURCE_DIR;
}
