
			// {{REVEAL}}
