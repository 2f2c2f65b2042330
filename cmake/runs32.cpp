// Built with -m32 at configure time: whether this machine runs it.
int main() { return sizeof(void*) == 4 ? 0 : 1; }
