// main.cpp -- the program's entry point and its fixed-rate frame loop
int main(int argc, char** argv) { return 0; }
