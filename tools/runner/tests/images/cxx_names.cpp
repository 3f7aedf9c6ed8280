// C++ names for the runner's symbol lookup: a plain function, two overloads, a namespaced
// variable. Runs nothing.
void vev_Probe() {}
int twice(int v) { return 2 * v; }
long twice(long v) { return 2 * v; }
namespace probe {
int counter = 1;
}

extern "C" int main() {
  for (volatile int forever = 1; forever;) {
  }
  return 0;
}
