				// a value that became empty empties the lookups that it filters, down the whole chain
				if(before !== '' && String(Dravona.current_{{FIELD}}__RAND__.value) === '') {
					// {{CLEARS}}
				}
