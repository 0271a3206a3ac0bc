// The source tree's resources folder, for a program started from the build
// tree. Kept in a file of its own: the absolute path differs between clones,
// so only this small compile can't be shared through the compiler cache.
const char* BellwickSourceResources() {
    return BELLWICK_SOURCE_RESOURCES;
}
