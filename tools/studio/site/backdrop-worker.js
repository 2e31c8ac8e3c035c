// The studio page's worker for the backdrop of the first start (started by index.html, given
// its work by core.js): an instance of the module of its own draws it while the page's instance
// starts the plug-in (reading the settings, decoding the logos), which needs it only for the
// first frame; on a phone the two run on two cores. The page posts the compiled module and the
// screen's size; the answer is the backdrop's pixels, or why there are none.
'use strict';
importScripts('studio-core.js');

onmessage = async ({data: {module, width, height}}) => {
  try {
    const core = await createStudioCore({
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(module, imports).then((instance) => done(instance));
        return {};
      },
      print: () => {},
      printErr: () => {},
    });
    const {screen} = JSON.parse(core.UTF8ToString(core._studio_facts()));
    if (!(width >= screen.low && height >= screen.low && width <= screen.high && height <= screen.high))
      throw new Error(`${width}x${height} is not a screen the studio takes`);
    const pointer = core._studio_draw_backdrop(width, height);
    const pixels = core.HEAPU8.slice(pointer, pointer + width * height * 4);
    postMessage({pixels}, [pixels.buffer]);
  } catch (error) {
    postMessage({error: String((error && error.message) || error)});
  }
};
