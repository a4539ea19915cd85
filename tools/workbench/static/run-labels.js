// The run page's forms with plain-language labels: each field's label, unit and meaning as its
// tooltip, the codes of the event files spelled out, and, when metric units are chosen for
// display, each value of the form converted beside its field (the files keep their units).
(async () => {
  const [labels, units] = await Promise.all([fetch("/api/labels").then(r => r.json()),
                                             fetch("/api/units").then(r => r.json())]);
  const QUANTITIES = units.quantities;
  const system = () => localStorage.getItem("tavo-units") || "us";

  const heading = document.querySelector("h1");
  const choice = document.createElement("label");
  choice.className = "units";
  choice.textContent = "Units shown ";
  const select = document.createElement("select");
  select.id = "units";
  for (const [value, text] of [["us", "US (as in the files)"], ["metric", "metric"]]) {
    const option = document.createElement("option");
    option.value = value; option.textContent = text; select.appendChild(option);
  }
  select.value = system();
  select.onchange = () => { localStorage.setItem("tavo-units", select.value); decorate(); };
  choice.appendChild(select);
  heading.after(choice);

  function entryOf(section, key) {
    return (labels.sections[section] || {})[key];
  }
  function unitOf(entry) {
    return entry.quantity ? QUANTITIES[entry.quantity][system()] : entry.unit;
  }
  function describe(entry, codes) {
    const unit = unitOf(entry);
    let text = entry.label + (unit ? " (" + unit + ")" : "") + ": " + entry.help;
    if (codes) text += "\n" + Object.entries(codes).map(([c, e]) => c + ": " + e.label + ". " +
                                                        e.help).join("\n");
    return text;
  }
  const CODE_KINDS = {"fertilization.method": "fertilization_method",
                      "spray.method": "spray_method", "spray.material": "spray_material"};

  // The value of a US field in metric units, beside it.
  function hint(input, entry) {
    const q = entry && entry.quantity && QUANTITIES[entry.quantity];
    let span = input.nextElementSibling;
    if (!span || !span.classList.contains("unit-hint")) {
      if (!q || q.stored !== "us") return;
      span = document.createElement("span");
      span.className = "unit-hint note";
      input.after(span);
      input.addEventListener("input", () => hint(input, entry));
    }
    const value = parseFloat(input.value);
    span.textContent = system() === "metric" && isFinite(value)
      ? " = " + Number((value * q.factor + q.offset).toPrecision(4)) + " " + q.metric : "";
  }
  function label(cell, entry, codes) {
    if (!cell || !entry) return;
    cell.title = describe(entry, codes);
    cell.classList.add("help");
  }

  function decorate() {
    for (const input of document.querySelectorAll("input[id^='parameter-']")) {
      const entry = entryOf("parameters", input.dataset.key);
      label(input.closest("tr").cells[0], entry);
      hint(input, entry);
    }
    for (const [section, id] of [["fertilization", "fertilization-table"],
                                 ["spray", "spray-table"], ["irrigation", "irrigation-table"],
                                 ["soil_layers", "layers-table"]]) {
      const table = document.getElementById(id);
      if (!table || !table.tHead) continue;
      const headers = table.tHead.rows[0].cells;
      for (const row of table.tBodies[0].rows) {
        [...row.querySelectorAll("input")].forEach((input, i) => {
          const entry = entryOf(section, input.dataset.key);
          const codes = labels.codes[CODE_KINDS[section + "." + input.dataset.key]];
          label(headers[i], entry, codes);
          if (codes) input.title = describe(entry, codes);
          hint(input, entry);
        });
      }
    }
    const method = document.getElementById("irrigation-method");
    if (method) method.title = describe(entryOf("irrigation", "irrigation_method"),
                                        labels.codes.irrigation_method);
    for (const input of document.querySelectorAll("input[id^='factor-']")) {
      const key = labels.cultivar_order[Number(input.id.slice("factor-".length)) - 1];
      label(input.closest("tr").cells[1], entryOf("cultivar", key));
    }
    const cultivarSwitch = document.getElementById("cultivar-switch");
    if (cultivarSwitch) cultivarSwitch.title = describe(entryOf("cultivar", "switch"));
  }

  let pending = false;
  new MutationObserver(() => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => { pending = false; decorate(); });
  }).observe(document.body, {childList: true, subtree: true});
  decorate();
})();
