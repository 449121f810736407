// Started by node as a program (node base2.js), base2 runs at once, as the
// Linux build does; a page calls base2Program itself, once for each run.
if (typeof module !== "undefined" && typeof require !== "undefined" && require.main === module) {
    base2Program();
}
