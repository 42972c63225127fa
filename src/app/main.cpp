#include <cstdio>

int main() {
    std::puts("澜亭字幕坊: the main window is not built yet.");
    return 0;
}
