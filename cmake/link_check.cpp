// The program of a link check (cmake/layering.cmake): it links every object of one library with
// only what that library links, so that a call the wrong way fails to link.
int main() { return 0; }
