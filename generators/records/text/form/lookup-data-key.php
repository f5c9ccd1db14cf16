						data: { {{FILTERER_PAIRS}}id: Dravona.current_{{FIELD}}__RAND__.value, t: '{{TABLE}}', f: '{{FIELD}}' },
